// The MCI commands the CD player sends. The real sender is winmm's mciSendCommandA; a test puts in
// its own (there is no CD drive on every machine) through g_Mci.
#pragma once
#include <cstdint>

class CMCI {
public:
  virtual ~CMCI() {}
  // mciSendCommandA's arguments and answer (an MCIERROR, 0 on success).
  virtual uint32_t Send(uint32_t device, uint32_t message, uintptr_t flags, void* parameters) = 0;
};

class CWINMMMCI : public CMCI {
public:
  uint32_t Send(uint32_t device, uint32_t message, uintptr_t flags, void* parameters) override;
};

extern CWINMMMCI g_WinmmMci;
// The sender every CD player uses; winmm unless a test put its own in.
extern CMCI* g_Mci;
