// Command group 2: the sound variables. Scripts load, play, loop, stop and release whole sounds
// (WAVE or Ogg Vorbis), fade them in and out, set their own volume or let them follow the global
// volume of their kind, and measure their loudness.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/sound/SoundCodes.h"
#include "script/Command.h"

struct SOUND;
struct VARIABLE_DECL;

class CSOUNDCOMMAND : public CCOMMANDGROUP<CSOUNDCOMMAND> {
public:
  // From SOUND_COMMAND_LIST.
  static const CCOMMANDTABLE<CSOUNDCOMMAND>& Table();
  // Binds current (BindSound): every statement runs, with a sound or without.
  bool BindOperands();
  // current := argument 0's sound element, null without arguments.
  void BindSound();

  int Load();
  int LoadList();
  int Nop();
  int ReleaseRange();
  int Play();
  int Wait();
  int LoadFadeIn();
  int FadeOut();
  int SetFlags();
  int SetEnabled();
  int IsEnabled();
  int GetFileName();
  int IsPlaying();
  int IsLooping();
  int IsFading();
  int IsEmpty();
  int SetVolume();
  int GetVolume();
  int GetLevel();
  int SetKind();
  int GetKind();
  int StopRange();

  // Loudness of `frames` sample frames at the play position: the sum of the sample magnitudes,
  // or (mode 1) their mean. 0 without a playing sound, for an empty window or a failed lock.
  static int32_t Level(SOUND* sound, int frames, int mode);

  SOUND* current = nullptr;

private:
  // The elements of argument 0's array from its own index up to end (0 = the array's end); an
  // element that is not one of its declaration's stops the program.
  template <class F>
  int ForRange(F f);
  // A failed SoundLoad: the debugger's message, the report unless suppressed, the question.
  void ReportLoadFailure(const char* name);
};

extern CSOUNDCOMMAND g_SoundCommand;

extern const char kSoundLoadFailedMessage[];  // "ﾌｧｲﾙ[ %s ]のﾛｰﾄﾞに失敗しました"
extern const char kSuppressErrorsQuestion[];  // "同じｴﾗｰﾒｯｾｰｼﾞをこれ以後出さないようにしますか？"
extern const char kSuppressErrorsCaption[];   // "質問"
extern const char kFileLoadFailedMessage[];   // "ファイル[ %s ]のロードに失敗しました"
extern const char kSoundListFailedMessage[];  // "ﾘｽﾄﾌｧｲﾙ%sのﾛｰﾄﾞに失敗しました"
extern const char kSoundListItemFailedMessage[];  // "ﾘｽﾄﾌｧｲﾙの%d番目の[ %s ]のﾛｰﾄﾞに失敗しました"
extern const char kNotASoundMessage[];  // "ｻｳﾝﾄﾞｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)"
