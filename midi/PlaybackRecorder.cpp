// CPlaybackRecorder: a playback's messages, attributed to the staffs whose notes sent them.
#include "midi/PlaybackRecorder.h"

#include <algorithm>
#include <deque>
#include <map>

#include "midi/GlobalPlayer.h"
#include "midi/MidiFileWriter.h"
#include "midi/Play.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"

namespace {
// A meter as a MIDI time signature: its upper number over its lower one when the measure's
// length is a whole number of those units, else the measure's length in the largest unit
// that divides it (a 5/8 written as 2+3 is 5/8; an odd length falls back to 64ths).
std::pair<int, int> TimeSignature(const CMeter& meter) {
    constexpr int kWhole = 1920;  // ticks of a whole note
    const int length = meter.MeasureLength();
    for (int power = 0; power <= 6; ++power)
        if ((1 << power) == meter.m_nLower && length % (kWhole >> power) == 0)
            return {length / (kWhole >> power), power};
    for (int power = 0; power <= 6; ++power)
        if (length % (kWhole >> power) == 0) return {length / (kWhole >> power), power};
    return {0, 0};
}

// A key code as sharps (negative: flats) and whether it is minor; other modes count as major.
std::pair<int, bool> SharpsAndMode(const CKey& key) {
    const int sharps = key.m_nKey >= KeySignature::SharpOffset
                           ? key.m_nKey - KeySignature::SharpOffset
                           : -key.m_nKey;
    return {sharps, key.m_nMode == KeyMode::Minor};
}
}  // namespace

void CPlaybackRecorder::OnSend(Phase phase, uint32_t tick, uint32_t message) {
    m_Items.push_back({phase, tick, message, 0});
}

void CPlaybackRecorder::OnTempo(Phase phase, uint32_t tick, int tempo) {
    m_Items.push_back({phase, tick, 0, tempo});
}

std::vector<uint8_t> CPlaybackRecorder::MidiFile(CMusicDoc& score, int first, int end,
                                                 CGlobalPlayer& player,
                                                 const std::string& title) const {
    // Which staff sent each note message: the staffs' own buffers, built as the engine builds them.
    std::map<std::pair<uint32_t, uint32_t>, std::deque<int>> senders;
    const int count = score.GetMeasureCount();
    if (end < 0 || end > count) end = count;
    int staffs = 0;
    for (int m = std::max(first, 0); m < end; ++m) {
        CMeasure* measure = score.GetMeasure(m);
        staffs = std::max(staffs, measure->GetSize());
        for (int s = 0; s < measure->GetSize(); ++s) {
            CStaffPlay play(measure->GetStaff(s), &player);
            if (!play.Build(-1)) continue;
            for (const PLAYEVENT* ev = play.m_pNext; ev != play.m_pEnd; ++ev)
                senders[{static_cast<uint32_t>(measure->m_nAbsTime) + ev->time, ev->message}]
                    .push_back(s);
        }
    }

    uint32_t countoffEnd = 0, musicStart = 0;
    bool started = false, clicks = false, countedIn = false;
    const uint32_t beatChannel = player.m_nBeatChannel.load() & 0x0F;
    for (const Item& it : m_Items) {
        if (it.phase == Countoff) {
            countoffEnd = std::max(countoffEnd, it.tick);
            countedIn = true;
        }
        if (it.phase == Music && !started) {
            musicStart = it.tick;
            started = true;
        }
        const uint32_t kind = it.message & 0xF0;
        if (!it.tempo && (it.phase == Countoff ||
                          ((kind == 0x80 || kind == 0x90) && (it.message & 0x0F) == beatChannel)))
            clicks = true;
    }
    // After a countoff the first measure played begins at the last click off, rests and all.
    if (countedIn && std::max(first, 0) < count)
        musicStart =
            static_cast<uint32_t>(std::max(0, score.GetMeasure(std::max(first, 0))->m_nAbsTime));
    auto fileTick = [&](const Item& it) -> uint32_t {
        if (it.phase == Start) return 0;
        if (it.phase == Countoff) return it.tick;
        return countoffEnd + (it.tick >= musicStart ? it.tick - musicStart : 0);
    };

    CMidiFileWriter file(480);
    const int conductor = file.AddTrack(title);
    std::vector<int> staffTracks;
    for (int s = 0; s < staffs; ++s)
        staffTracks.push_back(file.AddTrack("Staff " + std::to_string(s + 1)));
    const int clickTrack = clicks ? file.AddTrack("Click") : -1;

    // Time and key signatures where the played measures begin and wherever they change (the
    // key of the first staff); the first measure's stand at the start, before the countoff.
    std::pair<int, int> timeSignature{-1, -1};
    const CKey* key = nullptr;
    for (int m = std::max(first, 0); m < end; ++m) {
        CMeasure* measure = score.GetMeasure(m);
        const uint32_t abs = static_cast<uint32_t>(measure->m_nAbsTime);
        const uint32_t at = m == std::max(first, 0) ? 0
                            : abs > musicStart      ? countoffEnd + (abs - musicStart)
                                                    : countoffEnd;
        if (const auto signature = TimeSignature(measure->m_Meter); signature != timeSignature) {
            timeSignature = signature;
            file.AddTimeSignature(conductor, at, signature.first, signature.second);
        }
        if (measure->GetSize() > 0) {
            const CKey& staffKey = measure->GetStaff(0)->m_Key;
            if (!key || !(*key == staffKey)) {
                const auto [sharps, minor] = SharpsAndMode(staffKey);
                file.AddKeySignature(conductor, at, sharps, minor);
                key = &staffKey;
            }
        }
    }

    for (const Item& it : m_Items) {
        const uint32_t at = fileTick(it);
        if (it.tempo) {
            file.AddTempo(conductor, at, it.tempo);
            continue;
        }
        if (it.phase == Start) {
            // The program change, sent once on the one output channel, opens the first staff's
            // track.
            if (!staffTracks.empty()) file.AddMessage(staffTracks.front(), 0, it.message);
            continue;
        }
        if (it.phase == Countoff) {
            file.AddMessage(clickTrack, at, it.message);
            continue;
        }
        auto found = senders.find({it.tick, it.message});
        if (found != senders.end() && !found->second.empty()) {
            file.AddMessage(staffTracks[found->second.front()], at, it.message);
            found->second.pop_front();
            continue;
        }
        const uint32_t kind = it.message & 0xF0;
        if (clickTrack >= 0 && (kind == 0x80 || kind == 0x90) && (it.message & 0x0F) == beatChannel)
            file.AddMessage(clickTrack, at, it.message);
        else if (!staffTracks.empty())
            file.AddMessage(staffTracks.front(), at, it.message);  // the score's controller events
    }
    return file.Bytes();
}
