/*
 * Searches a list of libraries for resources by type and name and turns the entry it finds into a
 * memory block. Load asks the enabled libraries in list order, then either hands the entry's open
 * file to a converter or reads the bytes unchanged. Converters come from the loader's own list
 * first and then from one table shared by all loaders. Searches that find nothing are recorded as
 * missing, except through HasEntry. The loader owns its list entries but not the libraries they
 * point to.
 */
#include "engine/core/Loader.h"

#include "engine/core/File.h"
#include "engine/core/Library.h"
#include "engine/core/MissingResourceLog.h"
#include "engine/core/ResourceBlock.h"
#include "engine/core/String.h"
#include "engine/core/TextCompare.h"

#include <array>

namespace {

struct StandardConverter {
    TypeCode type;
    TypeCode extension;
    ResourceConverter function;
};

// The table is built on the first call, so it is ready even for a caller that runs during static
// initialization.
std::array<StandardConverter, 6>& StandardConverters()
{
    static std::array<StandardConverter, 6> table = {{
        {MakeTypeCode("PALX"), MakeTypeCode(".pal"), nullptr},
        {MakeTypeCode("PALX"), MakeTypeCode(".act"), nullptr},
        {MakeTypeCode("BMPX"), MakeTypeCode(".bmc"), nullptr},
        {MakeTypeCode("BMPC"), MakeTypeCode(".bmc"), nullptr},
        {MakeTypeCode("ANIM"), MakeTypeCode(".amc"), nullptr},
        {MakeTypeCode("ANMC"), MakeTypeCode(".amc"), nullptr},
    }};
    return table;
}

// The installed standard converter for an upper-cased type and a lower-cased
// extension; null while its slot is empty.
ResourceConverter StandardConverterFor(TypeCode upperType, TypeCode lowerExtension)
{
    for (const StandardConverter& slot : StandardConverters()) {
        if (slot.type == upperType && slot.extension == lowerExtension)
            return slot.function;
    }
    return nullptr;
}

} // namespace

// Just fills existing slots: a pair that is not in the table is ignored, and a null function
// empties its slot again.
void SetStandardConverter(TypeCode type, TypeCode extension, ResourceConverter function)
{
    for (StandardConverter& slot : StandardConverters()) {
        if (slot.type == UpperTypeCode(type) && slot.extension == LowerTypeCode(extension))
            slot.function = function;
    }
}

bool CompareNamesCollated(Obj* existing, Obj* added)
{
    const String& a = *static_cast<String*>(existing);
    const String& b = *static_cast<String*>(added);
    // Equal names compare as 0 and give true, so an added name goes behind its equals and
    // duplicates lie side by side.
    return CollateCompare(a.CStr(), a.Length(), b.CStr(), b.Length(), false) <= 0;
}

Loader::Loader() = default;

Loader::~Loader()
{
    // The entries still exist here, since m_libraries is destroyed after this body and deletes
    // them then.
    for (Iterator it(m_libraries); it.More(); it.Next())
        it.ItemAs<LibraryEntry>()->m_library->Close();
}

LibraryEntry* Loader::FindEntry(LibraryBase& library) const
{
    // Walks the nodes directly because Iterator takes a non-const list and this method is const.
    for (LLObj* node = m_libraries.Head(); node; node = node->Next()) {
        auto* entry = static_cast<LibraryEntry*>(node->Item());
        if (entry->m_library == &library)
            return entry;
    }
    return nullptr;
}

ErrorCode Loader::AddLibrary(LibraryBase& library)
{
    if (ErrorCode err = library.Open())
        return err;
    // Listed after a successful open, so a library in the list has been opened.
    m_libraries.Prepend(new LibraryEntry(library));
    return kNoError;
}

ErrorCode Loader::RemoveLibrary(LibraryBase& library)
{
    LibraryEntry* entry = FindEntry(library);
    if (!entry)
        return kErrLibraryNotListed;
    ErrorCode result = library.Close();
    // Dropped even when the close failed. The list owns the entry and deletes it, while the
    // library object stays with its owner.
    m_libraries.Remove(entry);
    return result;
}

void Loader::SetLibraryEnabled(LibraryBase& library, bool enabled)
{
    if (LibraryEntry* entry = FindEntry(library))
        entry->m_enabled = enabled;
}

ErrorCode Loader::Load(TypeCode type, const char* name, void** dataOut)
{
    *dataOut = nullptr;
    // Stays as it is when no enabled library is met; otherwise each failed Find replaces it.
    ErrorCode result = kErrNoLibrary;
    for (Iterator it(m_libraries); it.More(); it.Next()) {
        auto* entry = it.ItemAs<LibraryEntry>();
        if (!entry->m_enabled)
            continue;
        LibraryBase& library = *entry->m_library;
        uint32_t size = 0;
        TypeCode extension = 0;
        result = library.Find(type, name, &size, &extension);
        // Any error from Find moves on to the next library. Once an entry is found, a later
        // failure ends the load without trying another library or recording the name as missing.
        if (result)
            continue;

        void* data = nullptr;
        // FindConverter also gives null for a standard slot not yet filled, and the entry is then
        // loaded unconverted.
        if (ResourceConverter convert = FindConverter(type, extension)) {
            std::unique_ptr<File> file;
            uint32_t offset = 0;
            if (ErrorCode err = library.OpenEntryFile(type, name, file, &offset))
                return err;
            // The converter may change size: if 500 stored bytes become 1200, the header set below
            // records 1200.
            ErrorCode err = convert(type, extension, *file, offset, size, &data);
            // The file goes back to its library before err is looked at, so a failed conversion
            // does not leave it open.
            library.CloseEntryFile(std::move(file));
            if (err)
                return err;
        } else {
            if (ErrorCode err = AllocateResourceBlock(size, &data))
                return err;
            if (ErrorCode err = library.Read(type, name, size, data)) {
                ReleaseResource(data);
                return err;
            }
        }
        SetResourceHeader(data, type, name, size);
        *dataOut = data;
        return kNoError;
    }
    RecordMissingResource(type, name);
    return result;
}

ErrorCode Loader::GetSize(TypeCode type, const char* name, uint32_t* sizeOut)
{
    *sizeOut = 0;
    ErrorCode result = kErrNoLibrary;
    for (Iterator it(m_libraries); it.More(); it.Next()) {
        auto* entry = it.ItemAs<LibraryEntry>();
        if (!entry->m_enabled)
            continue;
        // This is the size the library reports for the entry, so for a converted resource it can
        // differ from the size of the block that Load makes.
        result = entry->m_library->Find(type, name, sizeOut, nullptr);
        if (!result)
            return kNoError;
    }
    *sizeOut = 0;
    RecordMissingResource(type, name);
    return result;
}

bool Loader::Exists(TypeCode type, const char* name)
{
    if (HasEntry(type, name))
        return true;
    RecordMissingResource(type, name);
    return false;
}

bool Loader::HasEntry(TypeCode type, const char* name) const
{
    for (LLObj* node = m_libraries.Head(); node; node = node->Next()) {
        auto* entry = static_cast<LibraryEntry*>(node->Item());
        if (entry->m_enabled && entry->m_library->Has(type, name))
            return true;
    }
    return false;
}

std::unique_ptr<LinkedOrderedList> Loader::ListNames(TypeCode type)
{
    auto names = std::make_unique<LinkedOrderedList>(true, CompareNamesCollated);
    for (Iterator it(m_libraries); it.More(); it.Next()) {
        auto* entry = it.ItemAs<LibraryEntry>();
        // Returning here also frees the names gathered so far, because the list owns them.
        if (entry->m_enabled && entry->m_library->GetNames(type, *names) != kNoError)
            return nullptr;
    }
    const String* previous = nullptr;
    for (Iterator it(*names); it.More();) {
        const String* name = it.ItemAs<String>();
        // Comparing with the last kept name is enough only while equal names are neighbours. For
        // x, x, y the second x goes, previous stays on the first, and y is kept.
        if (previous && CollatedEqual(previous->CStr(), previous->Length(), name->CStr(), name->Length())) {
            // This already moves to the next node, which is why the loop header has no step.
            it.RemoveAndAdvance();
            continue;
        }
        previous = name;
        it.Next();
    }
    return names;
}

void Loader::AddConverter(TypeCode type, TypeCode extension, ResourceConverter function)
{
    // Codes are stored in the case that FindConverter searches with. Prepending lets a later
    // converter replace an earlier one for the same pair, or a standard one.
    if (function)
        m_converters.Prepend(new LoaderEntry(UpperTypeCode(type), LowerTypeCode(extension), function));
}

ResourceConverter Loader::FindConverter(TypeCode type, TypeCode extension) const
{
    TypeCode upper = UpperTypeCode(type);
    TypeCode lower = LowerTypeCode(extension);
    for (LLObj* node = m_converters.Head(); node; node = node->Next()) {
        auto* entry = static_cast<LoaderEntry*>(node->Item());
        if (entry->m_type == upper && entry->m_extension == lower)
            return entry->m_function;
    }
    return StandardConverterFor(upper, lower);
}

// Opens the stored entry without any conversion; the caller gives the file back through
// CloseEntryFile with the same type and name.
ErrorCode Loader::OpenEntryFile(TypeCode type, const char* name, std::unique_ptr<File>& fileOut, uint32_t* offsetOut)
{
    ErrorCode result = kErrNoLibrary;
    for (Iterator it(m_libraries); it.More(); it.Next()) {
        auto* entry = it.ItemAs<LibraryEntry>();
        if (!entry->m_enabled)
            continue;
        result = entry->m_library->OpenEntryFile(type, name, fileOut, offsetOut);
        if (!result)
            return kNoError;
    }
    RecordMissingResource(type, name);
    return result;
}

ErrorCode Loader::CloseEntryFile(TypeCode type, const char* name, std::unique_ptr<File> file)
{
    for (Iterator it(m_libraries); it.More(); it.Next()) {
        auto* entry = it.ItemAs<LibraryEntry>();
        // The library is found again by searching, so it is the one that opened the file only if
        // the order, the enabled flags and the entries have not changed in between.
        if (entry->m_enabled && entry->m_library->Has(type, name))
            return entry->m_library->CloseEntryFile(std::move(file));
    }
    // No library takes the file here, so the File object is destroyed with the parameter.
    return kErrNoSuchEntry;
}

ErrorCode Loader::GetInfo(const void* data, TypeCode* typeOut, String* nameOut, uint32_t* sizeOut)
{
    return GetResourceInfo(data, typeOut, nameOut, sizeOut);
}
