// CNoteCapture.
#include "midi/NoteCapture.h"

#include "midi/GlobalPlayer.h"

// Borrows the MIDI input from the player to catch one key. Begin suspends the normal input and
// opens a second one on the same port, the callback stores the key in the player, and End closes
// that input and resumes the normal one. End does nothing unless m_bCapturing is set, so the
// destructor may follow an earlier End.
CNoteCapture::~CNoteCapture() {
    End();
}

std::string CNoteCapture::Begin() {
    m_Player.m_nCapturedKey = 0;
    if (!m_Player.m_bInputOpen) return {};
    m_Player.SuspendInput();
    CMidiResult r = m_Player.Midi() ? m_Player.Midi()->OpenInput(m_Player.m_nInputPort,
                                                                 &CNoteCapture::CaptureInProc,
                                                                 &m_Player, m_hCaptureIn)
                                    : CMidiResult::Error(kBadDeviceIdText, 2);
    if (!r.Ok() || !m_hCaptureIn) {
        m_hCaptureIn.reset();
        m_bCapturing = false;
        m_Player.ResumeInput();
        return kCaptureFailed;
    }
    m_bCapturing = true;
    m_hCaptureIn->Start();
    return kCapturePrompt;
}

void CNoteCapture::End() {
    if (!m_bCapturing) return;
    m_bCapturing = false;
    if (m_hCaptureIn) {
        m_hCaptureIn->Stop();
        m_hCaptureIn->Close();
        m_hCaptureIn.reset();
    }
    m_Player.ResumeInput();
}

void CNoteCapture::CaptureInProc(CMidiInPort*, unsigned kind, void* context, uintptr_t param1,
                                 uintptr_t) {
    if (kind != MIM_DATA || !context) return;
    auto message = static_cast<uint32_t>(param1);
    // Velocity 0 means note off, so 0x00403C90 stores key 60 and 0x00003C90 stores nothing.
    if ((message & 0xFF) == 0x90 && ((message >> 16) & 0xFF) > 0)
        static_cast<CGlobalPlayer*>(context)->m_nCapturedKey =
            static_cast<uint8_t>((message >> 8) & 0x7F);
}
