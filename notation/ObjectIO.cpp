// Object records of notation objects.
#include "notation/ObjectIO.h"

#include <cstring>

#include "notation/Clef.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/MidiEvent.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"
#include "notation/Tempo.h"
#include "notation/TextBlock.h"

// Turns notation objects into archive records and back. WriteObject stores the string from
// GetClassName ahead of the fields; ReadObject passes that string to CreateNoteObject for an empty
// object, whose own Serialize then reads the fields. Containers call these functions for their
// elements, so reading and writing recurse down the score. Each name here must equal what its
// class returns from GetClassName, or a written record cannot be read back.
std::unique_ptr<CNoteObject> CreateNoteObject(const std::string& name) {
    if (name == "CMeasure") return std::make_unique<CMeasure>();
    if (name == "CStaff") return std::make_unique<CStaff>();
    if (name == "CNoteTrack") return std::make_unique<CNoteTrack>();
    if (name == "CNote") return std::make_unique<CNote>();
    if (name == "CClef") return std::make_unique<CClef>();
    if (name == "CTempo") return std::make_unique<CTempo>();
    if (name == "CMidiEvent") return std::make_unique<CMidiEvent>();
    if (name == "CTextBlock") return std::make_unique<CTextBlock>();
    if (name == "CHarmony") return std::make_unique<CHarmony>();
    return nullptr;
}

void WriteObject(CArchive& ar, const CNoteObject* obj) {
    if (!obj) {
        ar.WriteNullObject();
        return;
    }
    ar.WriteObjectHeader(obj->GetClassName());
    // One Serialize both loads and stores, so it is not const, and writing a const object needs
    // the cast.
    const_cast<CNoteObject*>(obj)->Serialize(ar);
}

std::unique_ptr<CNoteObject> ReadObject(CArchive& ar, const char* expectedClass) {
    CObjectHeader h = ar.ReadObjectHeader();
    if (h.kind == CObjectHeader::Null) throw CArchiveError("null element in a list");
    // Without an expected class (the clipboard's mixed array) any notation class is accepted.
    if (expectedClass && h.className != expectedClass)
        throw CArchiveError("element of class " + h.className + " where " + expectedClass +
                            " belongs");
    if (h.kind == CObjectHeader::Reference) {
        // Only leaf elements can stand twice in a score; containers would be shared.
        auto* earlier = static_cast<CNoteObject*>(ar.BoundObject(h.objectIndex));
        if (dynamic_cast<CTrackArray*>(earlier) || dynamic_cast<CTrackList*>(earlier))
            throw CArchiveError("container referenced twice");
        std::unique_ptr<CNoteObject> copy = earlier->Clone();
        // A null clone is turned into an exception here, so a caller never receives a null object.
        if (!copy) throw std::bad_alloc();
        return copy;
    }
    std::unique_ptr<CNoteObject> obj = CreateNoteObject(h.className);
    if (!obj) throw CArchiveError("unknown class " + h.className);
    // Bound before the fields are read, so the index is already known while nested records load.
    // The archive gets a plain pointer and the caller gets ownership; a later reference clones
    // through that pointer, so the object must stay alive while reading goes on.
    ar.BindObject(h.objectIndex, obj.get());
    obj->Serialize(ar);
    return obj;
}
