// Offline rendering with FluidSynth and WAV output.
#include "platform/FluidRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "notation/FileIO.h"
#include "platform/FluidSynthLibrary.h"
#include "platform/FluidSynthPort.h"

namespace {
// FluidSynth renders in blocks of this many samples; events land on block boundaries.
constexpr int64_t kBlock = 64;
}  // namespace

// A failure leaves the renderer without a synthesizer instead of throwing; Load then returns the
// reason, and Render returns no samples.
CFluidRenderer::CFluidRenderer(int sampleRate) : m_nRate(sampleRate) {
    if (!CFluidSynthLibrary::Get(&m_strMissing)) return;
    CaptureFluidLog();
    m_pSettings = Fluid().new_fluid_settings();
    if (!m_pSettings) return;
    // The settings are filled in before the synthesizer is created from them. The rate must equal
    // m_nRate, which Render uses to turn milliseconds into samples.
    Fluid().fluid_settings_setnum(m_pSettings, "synth.sample-rate", sampleRate);
    Fluid().fluid_settings_setint(m_pSettings, "synth.reverb.active", 0);
    Fluid().fluid_settings_setint(m_pSettings, "synth.chorus.active", 0);
    m_pSynth = Fluid().new_fluid_synth(m_pSettings);
}

CFluidRenderer::~CFluidRenderer() {
    // The synthesizer goes first because it was built on the settings.
    if (m_pSynth) Fluid().delete_fluid_synth(m_pSynth);
    if (m_pSettings) Fluid().delete_fluid_settings(m_pSettings);
}

CMidiResult CFluidRenderer::Load(const std::string& path) {
    if (!m_strMissing.empty()) return CMidiResult::Error(m_strMissing);
    if (!m_pSynth) return CMidiResult::Error("The built-in synthesizer could not be created.");
    return LoadSoundfont(m_pSynth, path.empty() ? FindSoundfont() : path);
}

// Renders from m_nRendered up to the block boundary nearest `sample`. Sample 95 gives 64 and
// sample 96 gives 128; a target already reached adds nothing, so events that round to the same
// boundary take effect together.
void CFluidRenderer::RenderTo(int64_t sample, std::vector<int16_t>& out) {
    int64_t target = (sample + kBlock / 2) / kBlock * kBlock;  // nearest block boundary
    if (target <= m_nRendered) return;
    auto count = static_cast<size_t>(target - m_nRendered);
    size_t at = out.size();
    out.resize(at + 2 * count);
    // Left samples go to even offsets and right ones to odd offsets, which gives interleaved
    // stereo with two values per frame.
    Fluid().fluid_synth_write_s16(m_pSynth, static_cast<int>(count), out.data() + at, 0, 2,
                                  out.data() + at, 1, 2);
    m_nRendered = target;
}

// Messages should come in time order: an earlier time cannot move back and takes effect at the
// point already rendered. m_nRendered is not reset, so times in a later call still count from the
// renderer's first sample.
std::vector<int16_t> CFluidRenderer::Render(const std::vector<CRecordedMessage>& messages,
                                            double tailMs) {
    std::vector<int16_t> out;
    if (!m_pSynth) return out;
    CFluidSynthLibrary::OneRenderThread();
    double last = 0;
    for (const CRecordedMessage& m : messages) {
        double ms = std::max(m.ms, 0.0);
        last = std::max(last, ms);
        // Sound up to the event is rendered before the event changes the synthesizer. At 44100 Hz,
        // 500 ms is sample 22050, which rounds to 22080.
        RenderTo(static_cast<int64_t>(std::llround(ms * m_nRate / 1000.0)), out);
        if (m.message == kResetMarker) {
            for (int chan = 0; chan < 16; ++chan) Fluid().fluid_synth_all_notes_off(m_pSynth, chan);
        } else {
            ApplyShortMessage(m_pSynth, m.message);
        }
    }
    // The tail lets the last notes fade out after the final message.
    RenderTo(static_cast<int64_t>(std::llround((last + tailMs) * m_nRate / 1000.0)), out);
    return out;
}

CMidiResult WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    // A WAV file counts its bytes in 32 bits.
    if (samples.size() > (uint64_t{UINT32_MAX} - 36) / 2)
        return CMidiResult::Error("Cannot write " + path +
                                  ": the sound is too long for a WAV file.");
    std::vector<uint8_t> out;
    // WAV numbers are little-endian, lowest byte first: 44100 becomes 44 AC 00 00 in hexadecimal.
    auto put32 = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* text) { out.insert(out.end(), text, text + 4); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.reserve(44 + samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, so it is the 44-byte header less 8,
    // plus the sound data.
    put32(36 + bytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(2);
    put32(static_cast<uint32_t>(rate));
    // Bytes per second: two channels of two bytes make 4 bytes a frame, so 44100 Hz gives 176400.
    put32(static_cast<uint32_t>(rate) * 4);
    put16(4);
    put16(16);
    tag("data");
    put32(bytes);
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    std::string error;
    if (!WriteFileAtomic(path, out, &error)) return CMidiResult::Error("Cannot write " + error);
    return {};
}
