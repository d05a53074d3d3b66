// Binary object archive: little-endian primitives, counted strings and lists,
// and the class/object record framing shared by every file the program reads
// or writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "notation/CodePage.h"
#include "notation/Geometry.h"

// Thrown inside readers when the bytes do not form a valid stream. Readers
// catch it at their boundary and turn it into a result.
class CArchiveError : public std::runtime_error {
  public:
    explicit CArchiveError(const std::string& what) : std::runtime_error(what) {}
};

// A string as stored: single-byte characters, or (wide form) UTF-16 code units.
struct CArchiveText {
    bool wide = false;
    std::string narrow;
    std::vector<uint16_t> units;
};

// What an object record read from the stream announced.
struct CObjectHeader {
    enum Kind { Null, New, Reference } kind = Null;
    std::string className;     // New and Reference: the object's class
    uint32_t objectIndex = 0;  // New: index the object takes; Reference: index referred to
};

class CArchive {
  public:
    // A storing archive that appends to the given buffer.
    explicit CArchive(std::vector<uint8_t>& out);
    // A loading archive over bytes that must outlive it.
    CArchive(const uint8_t* data, size_t size);

    bool IsStoring() const { return m_pOut != nullptr; }
    bool IsLoading() const { return m_pOut == nullptr; }

    // Writing primitives.
    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteShort(int16_t v);
    void WriteInt(int32_t v);
    void WriteDword(uint32_t v);
    void WriteDouble(double v);
    void WritePoint(const CPoint& p);
    void WriteRect(const CRect& r);
    void WriteString(const std::string& s);
    // Writes the wide string form (byte 255, word 65534, a length, UTF-16 units).
    void WriteWideString(const std::vector<uint16_t>& units);
    void WriteCount(uint64_t n);

    // Reading primitives; each throws CArchiveError at the end of the data.
    uint8_t ReadByte();
    uint16_t ReadWord();
    int16_t ReadShort();
    int32_t ReadInt();
    uint32_t ReadDword();
    double ReadDouble();
    CPoint ReadPoint();
    CRect ReadRect();
    // Reads a string; the wide form is converted to the single-byte code page.
    std::string ReadString();
    // Reads a string as stored, narrow or wide.
    CArchiveText ReadText();
    // Reads a count and checks that at least minBytesEach bytes per element remain.
    uint32_t ReadCount(size_t minBytesEach = 2);

    // Writes the null object record.
    void WriteNullObject();
    // Writes the class part of a new object record and gives the object its index.
    void WriteObjectHeader(const std::string& className);
    // Reads the class part of an object record. A new object takes its index now,
    // before its fields are read; the caller binds the created object with BindObject.
    CObjectHeader ReadObjectHeader();
    // Remembers the object created for a New header so later references can find it.
    void BindObject(uint32_t index, void* object);
    // The object bound to an index, or null.
    void* BoundObject(uint32_t index) const;

    size_t Remaining() const { return m_nSize - m_nPos; }
    size_t Position() const { return m_nPos; }

  private:
    void Need(size_t n) const;
    void WriteLength(uint64_t n);
    uint32_t NextIndex();

    std::vector<uint8_t>* m_pOut = nullptr;
    const uint8_t* m_pData = nullptr;
    size_t m_nSize = 0;
    size_t m_nPos = 0;

    // Running index shared by classes and objects; 0 means no object.
    uint32_t m_nNextIndex = 1;
    std::unordered_map<std::string, uint32_t> m_ClassIndex;  // storing
    struct LoadEntry {
        bool isClass = false;
        std::string className;  // the class itself, or the object's class
        void* object = nullptr;
    };
    std::vector<LoadEntry> m_Loaded;  // loading; element 0 is unused
};
