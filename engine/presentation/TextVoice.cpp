/*
 * Turns the voice values of a message line into a path, plus an archive path when the voice is a
 * member of an archive, and loads that voice into the attached sound. Take stores the values of a
 * line; Exists and Play then check the attachment and run the same lookup, which goes by file name
 * or by number. The lookup leaves its result in filePath and archivePath, and Play hands these to
 * the loader.
 */
#include "presentation/TextVoice.h"
#include "script/Debugger.h"
#include "elements/Sound.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "core/cTextUtil.h"
#include "system/cPack.h"

const char kVoiceNotAttachedMessage[] = "ボイスバッファがアタッチされていません。";

namespace {

// Whether the voice file exists: a member of the archive, or a file of its own.
bool VoiceFileExists(const CSTRING& file, const CSTRING& archive)
{
  if (file.IsEmpty()) return false;
  if (!archive.IsEmpty()) {
    CFILE pack;
    return pack.FindByName(archive.GetString(), file.GetString());
  }
  return CFILE::CanOpen(file.GetString());
}

}  // namespace

void TEXTVOICE::Reset()
{
  m_Enabled = true;
  m_Attached = nullptr;
  m_Warned = false;
  data = TEXTVOICEDATA();
  filePath.Clear();
  archivePath.Clear();
  extension = "wav";
  currentNumber = -1;
}

void TEXTVOICE::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
  if (!enabled && m_Attached) m_Attached->Stop(false, true, false, false);
}

void TEXTVOICE::Forget(const SOUND* sound)
{
  // The comparison keeps the current attachment when some other sound goes away.
  if (m_Attached == sound) m_Attached = nullptr;
}

bool TEXTVOICE::CheckAttached()
{
  if (m_Attached) return true;
  // The flag is cleared by Reset alone, so attaching a buffer and losing it again brings no second
  // message.
  if (!m_Warned) {
    g_Debugger.AddSystemMessage("TextSetting", kVoiceNotAttachedMessage, 81);
    m_Warned = true;
  }
  return false;
}

void TEXTVOICE::Take(const TEXTVOICEDATA& line)
{
  data = line;
  currentNumber = line.voiceNumber;
}

bool TEXTVOICE::Locate() { return data.voiceFile.IsEmpty() ? FindById() : FindByName(); }

bool TEXTVOICE::FindByName()
{
  archivePath.Clear();
  if (data.voiceArchive.IsEmpty()) {
    filePath = g_Environment.folders.voice;
    filePath += data.voiceFile;
  } else {
    filePath = data.voiceFile;
    archivePath = g_Environment.folders.voice;
    archivePath += data.voiceArchive;
  }
  return VoiceFileExists(filePath, archivePath);
}

bool TEXTVOICE::FindById()
{
  // Cleared ahead of the early returns, so a line without a voice leaves no path of an earlier
  // one.
  filePath.Clear();
  archivePath.Clear();
  // No voice number, or no voice character whose lists could name a place.
  if (currentNumber == -1 || data.voiceNumber == -1 || data.voiceCharacter < 0) return false;
  const char* folder = g_Environment.folders.voiceFolders.GetLine(data.voiceCharacter);
  const char* archive = g_Environment.archives.voices.GetLine(data.voiceCharacter);
  const bool hasArchive = archive && *archive;
  if (!hasArchive && !folder) return false;
  if (folder) filePath = folder;
  if (hasArchive) archivePath = archive;
  CSTRING format;
  // The doubled percent signs survive this first pass: with voiceDigits 4 the result is "%04d.%s",
  // and number 12 then becomes 0012.wav.
  format.Format("%%0%dd.%%s", g_Ini.voiceDigits);
  CSTRING name;
  name.Format(format.GetString(), currentNumber, extension.GetString() ? extension.GetString() : "");
  // No separator is put in between, so a folder entry has to end with its own.
  filePath += name;
  if (VoiceFileExists(filePath, archivePath)) return true;
  // The other format; it stays for the next lookup.
  extension = CompareNoCase(extension.GetString() ? extension.GetString() : "", "wav") == 0 ? "ogg" : "wav";
  filePath.SetExtension(extension.GetString());
  return VoiceFileExists(filePath, archivePath);
}

bool TEXTVOICE::Exists() { return CheckAttached() && Locate(); }

bool TEXTVOICE::Play()
{
  if (!CheckAttached()) return false;
  if (!m_Enabled) {
    // Nothing of an earlier voice may be left for the script to start.
    m_Attached->Stop(true, true, true, false);
    return false;
  }
  if (!Locate()) return false;
  if (!g_Environment.LoadVoice(m_Attached, filePath.GetString(),
                               archivePath.IsEmpty() ? nullptr : archivePath.GetString()))
    return false;
  m_Attached->SetVolume(g_VoiceVolume.load());
  return true;
}
