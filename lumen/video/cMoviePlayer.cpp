/*
 * Forwards movie calls to the one of three renderer objects that was created last. Create releases
 * all three first and sets m_InUse only after the chosen one succeeds, so a failed switch leaves
 * none in use instead of going back to the former one.
 */
#include "video/cMoviePlayer.h"

CMOVIEPLAYER g_MoviePlayer;

bool CMOVIEPLAYER::Create(HWND window, int renderer)
{
  Release();
  // In the order of enum RENDERER, so a number that passes the range check indexes it directly: 1
  // picks m_Vmr7.
  CMOVIECOMMON* const renderers[] = {&m_NoVmr, &m_Vmr7, &m_Vmr9};
  if (renderer < RENDERER_NOVMR || renderer > RENDERER_VMR9) return false;
  CMOVIECOMMON* chosen = renderers[renderer];
  if (!chosen->Create(window)) return false;
  m_InUse = chosen;
  return true;
}

void CMOVIEPLAYER::Release()
{
  m_InUse = nullptr;
  m_NoVmr.Release();
  m_Vmr7.Release();
  m_Vmr9.Release();
}

bool CMOVIEPLAYER::Open(const char* fileName) { return m_InUse && m_InUse->Open(fileName); }
bool CMOVIEPLAYER::Play() { return m_InUse && m_InUse->Play(); }
bool CMOVIEPLAYER::Stop() { return m_InUse && m_InUse->Stop(); }
bool CMOVIEPLAYER::Pause() { return m_InUse && m_InUse->Pause(); }
bool CMOVIEPLAYER::SetVideoRect(const CRECT& rect) { return m_InUse && m_InUse->SetVideoRect(rect); }
bool CMOVIEPLAYER::Repaint() { return m_InUse && m_InUse->Repaint(true); }
int CMOVIEPLAYER::PollState() { return m_InUse ? m_InUse->PollState() : CMOVIECOMMON::STATE_NONE; }
bool CMOVIEPLAYER::IsRunning() { return m_InUse && m_InUse->IsRunning(); }
bool CMOVIEPLAYER::SetVolume(int volume) { return m_InUse && m_InUse->SetVolume(volume); }
int CMOVIEPLAYER::GetVolume() { return m_InUse ? m_InUse->GetVolume() : 0; }
