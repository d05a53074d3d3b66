// Reading and writing notation objects as object records, with creation by class name.
#pragma once
#include <memory>

#include "notation/Archive.h"
#include "notation/NoteObject.h"

// Writes an object record: class tag (new or known) then the object's fields; null writes the null
// record.
void WriteObject(CArchive& ar, const CNoteObject* obj);
// Reads an object record of the expected class (any notation class when null). A
// null record, a class other than the expected one or an unknown class throws CArchiveError. A
// reference to an element read earlier yields an independent copy of it.
std::unique_ptr<CNoteObject> ReadObject(CArchive& ar, const char* expectedClass);
// Creates an empty notation object by its stored class name; null for an unknown name.
std::unique_ptr<CNoteObject> CreateNoteObject(const std::string& className);
