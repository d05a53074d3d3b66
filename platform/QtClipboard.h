// CQtClipboard: the program's clipboard on the system clipboard, the notes payload
// under a private MIME type of the program's own.
#pragma once
#include "edit/Clipboard.h"

class CQtClipboard : public CClipboard {
  public:
    bool SetData(const std::vector<uint8_t>& bytes) override;
    bool GetData(std::vector<uint8_t>& bytes) override;
    bool HasData() const override;

    // The MIME type of the payload (the registered clipboard format "RereRuvore").
    static constexpr const char* kMimeType = "application/x-lorvane-rereruvore";
};
