// Binary object archive.
#include "notation/Archive.h"

#include <bit>
#include <cstring>

namespace {
// Stores and loads a byte stream of little-endian values, strings, counts and object records, with
// each reader mirroring its writer. Loading advances one position through borrowed bytes and
// throws when a read would pass the end. Classes and objects draw numbers from one shared
// sequence, and both directions must number them in the same order, or later class tags and
// references point at the wrong entry. A loader therefore reads a header, creates and binds the
// object, and then reads its fields.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
// Top bit of a tag word: the low 15 bits are then a class index rather than an object index.
constexpr uint16_t kClassTag = 0x8000;
// Escape value: the real tag follows as a dword, for indexes that do not fit below 0x7FFF.
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
// Keeps indexes clear of the top bit that kBigClassTag uses.
constexpr uint32_t kMaxMapCount = 0x3FFFFFFEu;
constexpr size_t kMaxClassName = 64;
constexpr uint16_t kSchema = 1;
}  // namespace

// Keeps a pointer to the buffer, which must outlive the archive.
CArchive::CArchive(std::vector<uint8_t>& out) : m_pOut(&out) {}

// The empty first entry makes positions in m_Loaded match the indexes, which start at 1 because 0
// means null.
CArchive::CArchive(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {
    m_Loaded.emplace_back();
}

void CArchive::WriteByte(uint8_t v) {
    m_pOut->push_back(v);
}

void CArchive::WriteWord(uint16_t v) {
    m_pOut->push_back(static_cast<uint8_t>(v));
    m_pOut->push_back(static_cast<uint8_t>(v >> 8));
}

void CArchive::WriteShort(int16_t v) {
    WriteWord(static_cast<uint16_t>(v));
}

void CArchive::WriteDword(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_pOut->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void CArchive::WriteInt(int32_t v) {
    WriteDword(static_cast<uint32_t>(v));
}

void CArchive::WriteDouble(double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) m_pOut->push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void CArchive::WritePoint(const CPoint& p) {
    WriteInt(p.x);
    WriteInt(p.y);
}

void CArchive::WriteRect(const CRect& r) {
    WriteInt(r.left);
    WriteInt(r.top);
    WriteInt(r.right);
    WriteInt(r.bottom);
}

// The shortest form that fits is used: 254 takes one byte, while 300 becomes 255 and the word 300.
// The word 0xFFFE is reserved as the wide marker, so a length of 65534 already needs the dword
// form.
void CArchive::WriteLength(uint64_t n) {
    if (n < 255) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(static_cast<uint32_t>(n));
    }
}

void CArchive::WriteString(const std::string& s) {
    WriteLength(s.size());
    m_pOut->insert(m_pOut->end(), s.begin(), s.end());
}

void CArchive::WriteWideString(const std::vector<uint16_t>& units) {
    WriteByte(0xFF);
    WriteWord(0xFFFE);
    // Counts 16-bit units, not bytes; ReadText doubles it to get the size.
    WriteLength(units.size());
    for (uint16_t u : units) WriteWord(u);
}

// Has no one-byte form, so it cannot be read back with the string length rules. 65534 still fits
// the word; 65535 is the escape and goes to the dword.
void CArchive::WriteCount(uint64_t n) {
    if (n < 0xFFFF) {
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDword(static_cast<uint32_t>(n));
    }
}

// Subtracting instead of adding n to the position avoids overflow. It relies on m_nPos never
// exceeding m_nSize, so each advance must follow a check.
void CArchive::Need(size_t n) const {
    if (m_nSize - m_nPos < n) throw CArchiveError("unexpected end of data");
}

uint8_t CArchive::ReadByte() {
    Need(1);
    return m_pData[m_nPos++];
}

uint16_t CArchive::ReadWord() {
    Need(2);
    uint16_t v = static_cast<uint16_t>(m_pData[m_nPos] | (m_pData[m_nPos + 1] << 8));
    m_nPos += 2;
    return v;
}

int16_t CArchive::ReadShort() {
    return static_cast<int16_t>(ReadWord());
}

uint32_t CArchive::ReadDword() {
    Need(4);
    uint32_t v = 0;
    // The cast comes before the shift so that a high byte of 0x80 or more does not shift into the
    // sign of an int.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_pData[m_nPos + i]) << (8 * i);
    m_nPos += 4;
    return v;
}

int32_t CArchive::ReadInt() {
    return static_cast<int32_t>(ReadDword());
}

double CArchive::ReadDouble() {
    Need(8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(m_pData[m_nPos + i]) << (8 * i);
    m_nPos += 8;
    return std::bit_cast<double>(bits);
}

CPoint CArchive::ReadPoint() {
    CPoint p;
    p.x = ReadInt();
    p.y = ReadInt();
    return p;
}

CRect CArchive::ReadRect() {
    CRect r;
    r.left = ReadInt();
    r.top = ReadInt();
    r.right = ReadInt();
    r.bottom = ReadInt();
    return r;
}

CArchiveText CArchive::ReadText() {
    CArchiveText text;
    uint64_t len = ReadByte();
    if (len == 0xFF) {
        uint16_t w = ReadWord();
        if (w == 0xFFFE) {
            // Wide form: the length follows again in one of the narrow forms.
            text.wide = true;
            len = ReadByte();
            if (len == 0xFF) {
                w = ReadWord();
                // A second marker would have no length to give, so just one level of the wide form
                // is accepted.
                if (w == 0xFFFE) throw CArchiveError("nested wide string marker");
                len = (w == 0xFFFF) ? ReadDword() : w;
            }
        } else {
            len = (w == 0xFFFF) ? ReadDword() : w;
        }
    }
    // Computed in 64 bits so that doubling a dword length cannot wrap, and checked before anything
    // is reserved, so a false length fails without a large allocation.
    const uint64_t bytes = text.wide ? len * 2 : len;
    if (bytes > Remaining()) throw CArchiveError("string runs past the end of the data");
    if (text.wide) {
        text.units.reserve(static_cast<size_t>(len));
        for (uint64_t i = 0; i < len; ++i) text.units.push_back(ReadWord());
    } else {
        text.narrow.assign(reinterpret_cast<const char*>(m_pData + m_nPos),
                           static_cast<size_t>(len));
        m_nPos += static_cast<size_t>(len);
    }
    return text;
}

std::string CArchive::ReadString() {
    CArchiveText text = ReadText();
    if (!text.wide) return std::move(text.narrow);
    std::string s;
    s.reserve(text.units.size());
    // Converts unit by unit, so a surrogate pair yields two characters.
    for (uint16_t u : text.units) s.push_back(WideToAnsi(u));
    return s;
}

// The size check lets a caller reserve memory by the result. With minBytesEach 0 it is skipped.
uint32_t CArchive::ReadCount(size_t minBytesEach) {
    uint32_t n = ReadWord();
    if (n == 0xFFFF) n = ReadDword();
    if (minBytesEach > 0 && static_cast<uint64_t>(n) * minBytesEach > Remaining())
        throw CArchiveError("count larger than the data that follows");
    return n;
}

uint32_t CArchive::NextIndex() {
    if (m_nNextIndex > kMaxMapCount) throw CArchiveError("too many objects in one stream");
    return m_nNextIndex++;
}

// Takes no index, just as ReadObjectHeader takes none for a null record.
void CArchive::WriteNullObject() {
    WriteWord(kNullTag);
}

// The first object of a class writes the name and uses two indexes, say 1 for the class and 2 for
// itself. The next one writes just 0x8001 and becomes 3. The caller writes the fields afterwards.
void CArchive::WriteObjectHeader(const std::string& className) {
    auto it = m_ClassIndex.find(className);
    if (it == m_ClassIndex.end()) {
        WriteWord(kNewClassTag);
        WriteWord(kSchema);
        WriteWord(static_cast<uint16_t>(className.size()));
        m_pOut->insert(m_pOut->end(), className.begin(), className.end());
        m_ClassIndex.emplace(className, NextIndex());
    } else if (it->second < kBigObjectTag) {
        WriteWord(static_cast<uint16_t>(kClassTag | it->second));
    } else {
        WriteWord(kBigObjectTag);
        WriteDword(kBigClassTag | it->second);
    }
    NextIndex();  // the object itself
}

CObjectHeader CArchive::ReadObjectHeader() {
    CObjectHeader h;
    const uint16_t tag = ReadWord();
    uint32_t obTag;
    if (tag == kBigObjectTag) {
        obTag = ReadDword();
    } else {
        // Moves the class bit from bit 15 to bit 31, so short and long tags are tested alike
        // below: 0x8001 becomes 0x80000001.
        obTag = (static_cast<uint32_t>(tag & kClassTag) << 16) | (tag & 0x7FFFu);
    }

    // Must be tested first, since 0xFFFF also has the class bit set.
    if (tag == kNewClassTag) {
        const uint16_t schema = ReadWord();
        const uint16_t len = ReadWord();
        if (len >= kMaxClassName) throw CArchiveError("class name too long");
        Need(len);
        std::string name(reinterpret_cast<const char*>(m_pData + m_nPos), len);
        m_nPos += len;
        if (schema != kSchema) throw CArchiveError("unknown schema for class " + name);
        // Each entry added here is paired with one NextIndex call, which keeps the table's size
        // equal to the next index.
        m_Loaded.push_back({true, name, nullptr});
        NextIndex();
        h.kind = CObjectHeader::New;
        h.className = std::move(name);
    } else if (obTag & kBigClassTag) {
        const uint32_t classIndex = obTag & ~kBigClassTag;
        if (classIndex == 0 || classIndex >= m_Loaded.size() || !m_Loaded[classIndex].isClass)
            throw CArchiveError("reference to an unknown class");
        h.kind = CObjectHeader::New;
        h.className = m_Loaded[classIndex].className;
    } else {
        if (obTag == 0) return h;  // null object
        // An object can be referred to only once it is bound, so an object whose own fields may
        // point back to it must be bound before they are read.
        if (obTag >= m_Loaded.size() || m_Loaded[obTag].isClass || !m_Loaded[obTag].object)
            throw CArchiveError("reference to an unknown object");
        h.kind = CObjectHeader::Reference;
        h.className = m_Loaded[obTag].className;
        h.objectIndex = obTag;
        return h;
    }
    // Taken after the class's index and before any nested object's, the same order as in
    // WriteObjectHeader.
    h.objectIndex = NextIndex();
    m_Loaded.push_back({false, h.className, nullptr});
    return h;
}

// The pointer is stored without ownership; the archive never deletes it. An index outside the
// table is ignored.
void CArchive::BindObject(uint32_t index, void* object) {
    if (index < m_Loaded.size()) m_Loaded[index].object = object;
}

// Null also stands for an entry that has not been bound yet.
void* CArchive::BoundObject(uint32_t index) const {
    return index < m_Loaded.size() ? m_Loaded[index].object : nullptr;
}
