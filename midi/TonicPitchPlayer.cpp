// Tonic triad and tonic pitches.
#include "midi/TonicPitchPlayer.h"

#include "midi/GlobalPlayer.h"
#include "notation/Clef.h"
#include "notation/Key.h"

// Turns a key index into MIDI pitches and sounds them, either as one chord or as three notes an
// octave apart. TriadOffset gives a signed shift of -5 to 6 semitones, which keeps the chord near
// its starting octave, while TonicOffset gives an upward distance of 0 to 11; key 11 yields -5 and
// 7, the same pitch class. The class fixes its pitches and ledger counts in the constructor, and
// Play just reads them. Both playing routines block the caller while they open the output, start
// the schedule, send, wait and close.
int TriadOffset(int k) {
    switch (k) {
        case 1:
        case 21:
            return 5;
        case 2:
        case 22:
            return -2;
        case 3:
        case 23:
            return 3;
        case 4:
        case 24:
            return -4;
        case 5:
        case 17:
        case 25:
        case 37:
            return 1;
        case 6:
        case 16:
        case 26:
        case 36:
            return 6;
        case 7:
        case 15:
        case 27:
        case 35:
            return -1;
        case 11:
        case 31:
            return -5;
        case 12:
        case 32:
            return 2;
        case 13:
        case 33:
            return -3;
        case 14:
        case 34:
            return 4;
        default:
            return 0;
    }
}

// Indexes that share a tonic share a case, so 1 and 24 both give 5. An index without a case, such
// as 0 or 23, gives 0.
int TonicOffset(int k) {
    switch (k) {
        case 1:
        case 24:
            return 5;
        case 2:
        case 25:
        case 37:
            return 10;
        case 3:
        case 26:
        case 36:
            return 3;
        case 4:
        case 27:
        case 35:
            return 8;
        case 5:
        case 17:
        case 34:
            return 1;
        case 6:
        case 16:
        case 33:
            return 6;
        case 7:
        case 15:
        case 32:
            return 11;
        case 11:
        case 22:
            return 7;
        case 12:
        case 21:
            return 2;
        case 13:
        case 20:
        case 30:
            return 9;
        case 14:
        case 31:
            return 4;
        default:
            return 0;
    }
}

// Shifts a fixed C major or A minor chord as a whole, so its intervals stay the same. Key 21 takes
// the minor chord and moves it by 5, giving 62, 65, 69, 74.
std::array<int, 4> TonicTriadKeys(int keyIndex) {
    std::array<int, 4> keys =
        keyIndex <= KeySignature::Sharps(KeySignature::MaxAccidentals)  // the major keys
            ? std::array<int, 4>{60, 64, 67, 72}
            : std::array<int, 4>{57, 60, 64, 69};
    for (int& k : keys) k += TriadOffset(keyIndex);
    return keys;
}

namespace {
// The caller's wait function takes precedence and gets ms unchanged. The clamp to 0 matters for
// Sleep, whose unsigned parameter would turn a negative value into a huge delay. With neither a
// function nor a timer it returns at once.
void Wait(CGlobalPlayer& player, const CTonicWait& wait, int ms) {
    if (wait)
        wait(ms);
    else if (player.Timer())
        player.Timer()->Sleep(static_cast<uint32_t>(ms < 0 ? 0 : ms));
}
}  // namespace

void PlayTonicTriad(CGlobalPlayer& player, int keyIndex, int lengthMs, const CTonicWait& wait) {
    std::array<int, 4> keys = TonicTriadKeys(keyIndex);
    // Read once, so the note offs reach the same channel as the note ons even if the player's
    // setting changes during the wait. The mask keeps the channel out of the status bits.
    uint32_t channel = player.m_nOutputChannel & 0x0F;
    player.OpenOutput();
    player.StartSchedule();
    for (int k : keys) player.SendShort(MidiMessage(0x90 + channel, k & 0x7F, 126));
    Wait(player, wait, lengthMs);
    for (int k : keys) player.SendShort(MidiMessage(0x80 + channel, k & 0x7F, 126));
    player.CloseOutput();
}

// The range test relies on the C clefs from Soprano to Tenor having consecutive values.
int CTonicPitchPlayer::BaseKey(int clef) {
    if (clef == Clef::Treble) return 60;
    if (clef >= Clef::Soprano && clef <= Clef::Tenor) return 48;
    return 36;
}

int CTonicPitchPlayer::OctaveLetter(int clef) {
    switch (clef) {
        case Clef::Treble:
            return 3;
        case Clef::MezzoSoprano:
        case Clef::Bass:
            return 5;
        case Clef::Alto:
            return 4;
        case Clef::Tenor:
            return 2;
        default:
            return -1;
    }
}

CTonicPitchPlayer::CTonicPitchPlayer(int key, int letter, int accidental,
                                     const std::string& keyName, int clef, int speed)
    : m_nKey(key),
      m_nLetter(letter),
      m_nAccidental(accidental),
      m_nClef(clef),
      m_strKeyName(keyName),
      m_nSpeed(speed) {
    // Treble with key 11 starts at 60 + 7 = 67; a letter of 3 or more lowers that to 55, so the
    // pitches are 55, 67 and 79. Over all clefs and keys the results stay within 24 to 95, inside
    // the MIDI range.
    int base = BaseKey(clef) + TonicOffset(key);
    m_nOctaveLetter = OctaveLetter(clef);
    // The first test is needed because the -1 that means "no rule" would otherwise let letter 0
    // and above pass.
    if (m_nOctaveLetter >= 0 && letter >= m_nOctaveLetter) base -= 12;
    for (int i = 0; i < 3; ++i) m_nPitch[i] = base + 12 * i;

    // Ledger lines below and above each letter in the soprano, mezzo-soprano and alto clefs.
    static const uint8_t cClefs[3][7][2] = {
        {{3, 0}, {3, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},   // soprano
        {{2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 3}, {3, 0}, {3, 0}},   // mezzo-soprano
        {{1, 1}, {1, 2}, {0, 2}, {0, 3}, {0, 3}, {2, 0}, {2, 1}}};  // alto
    bool validLetter = letter >= 0 && letter <= 6;
    // These three clefs read the table directly, which depends on their values being consecutive
    // and in the table's order. An invalid letter leaves both counts at 0.
    if (clef >= Clef::Soprano && clef <= Clef::Alto) {
        if (validLetter) {
            m_nLedgerBelow = cClefs[clef - Clef::Soprano][letter][0];
            m_nLedgerAbove = cClefs[clef - Clef::Soprano][letter][1];
        }
        return;
    }
    // Each remaining clef owns a block of seven rows: bass from 0, both baritone clefs from 7,
    // tenor from 14, treble from 21.
    int row;
    switch (clef) {
        case Clef::Treble:
            row = letter + 21;
            break;
        case Clef::Tenor:
            row = letter + 14;
            break;
        case Clef::BaritoneC:
        case Clef::BaritoneF:
            row = letter + 7;
            break;
        case Clef::Bass:
            row = letter;
            break;
        default:
            return;  // no ledger lines
    }
    // Rows with equal counts are grouped across clefs. Treble with letter 2 is row 23, which gives
    // no lines below and three above; rows 5, 7, 16 and 24 take the default.
    switch (row) {
        case 0:
        case 9:
        case 18:
        case 26:
            m_nLedgerBelow = 2;
            m_nLedgerAbove = 1;
            break;
        case 1:
        case 10:
        case 19:
        case 27:
            m_nLedgerBelow = 1;
            m_nLedgerAbove = 1;
            break;
        case 2:
        case 11:
        case 20:
        case 21:
            m_nLedgerBelow = 1;
            m_nLedgerAbove = 2;
            break;
        case 3:
        case 12:
        case 14:
        case 22:
            m_nLedgerBelow = 0;
            m_nLedgerAbove = 2;
            break;
        case 4:
        case 13:
        case 15:
        case 23:
            m_nLedgerBelow = 0;
            m_nLedgerAbove = 3;
            break;
        case 6:
        case 8:
        case 17:
        case 25:
            m_nLedgerBelow = 2;
            m_nLedgerAbove = 0;
            break;
        default:
            m_nLedgerBelow = 3;
            m_nLedgerAbove = 0;
            break;
    }
}

// The index i must be 0 to 2, as it is not checked here.
uint32_t CTonicPitchPlayer::NoteOn(const CGlobalPlayer& player, int i) const {
    return MidiMessage(0x90 + (player.m_nOutputChannel & 0x0F), m_nPitch[i] & 0x7F, 126);
}

uint32_t CTonicPitchPlayer::NoteOff(const CGlobalPlayer& player, int i) const {
    return MidiMessage(0x80 + (player.m_nOutputChannel & 0x0F), m_nPitch[i] & 0x7F, 126);
}

void CTonicPitchPlayer::Play(CGlobalPlayer& player, const std::function<void(int)>& onPitch,
                             const CTonicWait& wait) {
    player.OpenOutput();
    player.StartSchedule();
    for (int i = 0; i < 3; ++i) {
        // Runs before the note on, so a redraw made here is done by the time the pitch is sent.
        if (onPitch) onPitch(i);
        player.SendShort(NoteOn(player, i));
        Wait(player, wait, m_nSpeed);
        // Sent before the next pass, so the pitches do not overlap.
        player.SendShort(NoteOff(player, i));
    }
    player.CloseOutput();
}
