#pragma once

#include "engine/core/ErrorCode.h"
#include "engine/core/LinkedList.h"
#include "engine/core/Obj.h"
#include "engine/core/TypeCode.h"

#include <cstdint>
#include <memory>

class File;
class LibraryBase;
class String;

// Makes a resource block from an archive entry: reads the entry from the open file at
// the offset, takes a block with AllocateResourceBlock, fills it, sets the size to the
// converted data's size and hands out the data address. Frees what it allocated when
// it fails.
using ResourceConverter = ErrorCode (*)(TypeCode type, TypeCode extension, File& file, uint32_t offset,
                                        uint32_t& size, void** dataOut);

// One library the loader searches.
class LibraryEntry : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::LibraryEntry:";
    const char* ClassPath() const override { return kClassPath; }

    explicit LibraryEntry(LibraryBase& library) : m_library(&library) {}

    LibraryBase* m_library;
    bool m_enabled = true;
};

// One converter, by type (upper-cased) and name extension (lower-cased).
class LoaderEntry : public Obj {
public:
    static constexpr char kClassPath[] = ":Obj::LoaderEntry:";
    const char* ClassPath() const override { return kClassPath; }

    LoaderEntry(TypeCode type, TypeCode extension, ResourceConverter function)
        : m_type(type), m_extension(extension), m_function(function)
    {
    }

    TypeCode m_type;
    TypeCode m_extension;
    ResourceConverter m_function;
};

// The standard converters that every Loader has behind those added to it: the palette
// converter for 'PALX' ".pal" and ".act", the picture converter for 'BMPX' and 'BMPC'
// ".bmc" and the animation converter for 'ANIM' and 'ANMC' ".amc". They live in the
// media layer, which installs them here, before or after loaders are made: each search
// reads this table afresh. A slot still empty is skipped.
void SetStandardConverter(TypeCode type, TypeCode extension, ResourceConverter function);

// Finds resources by type and name in the libraries added to it, the last added first,
// and loads them into resource blocks (ResourceBlock.h). The libraries belong to whoever
// added them; the loader opens them when they are added and closes them when they go.
class Loader {
public:
    Loader();
    // Closes every library still added.
    ~Loader();
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // Opens the library and puts it first in the search order; on failure it answers
    // the open's error and adds nothing.
    ErrorCode AddLibrary(LibraryBase& library);
    // kErrLibraryNotListed when it is not added; otherwise closes it, drops it and
    // answers the close's result.
    ErrorCode RemoveLibrary(LibraryBase& library);
    // Disabled libraries are skipped by every search.
    void SetLibraryEnabled(LibraryBase& library, bool enabled);

    // A new resource block of the entry in the first enabled library that has it,
    // through a converter when one is registered for the type and the name's extension.
    // *dataOut is the data address, null on failure. kErrNoLibrary with no enabled
    // library; otherwise, when none has the entry, the last library's error.
    ErrorCode Load(TypeCode type, const char* name, void** dataOut);
    ErrorCode GetSize(TypeCode type, const char* name, uint32_t* sizeOut);
    // Load, GetSize, OpenEntryFile and Exists record a resource that no library has in
    // the missing-resource log; HasEntry only asks, for a caller that tries another name
    // when the first is not there.
    bool Exists(TypeCode type, const char* name);
    bool HasEntry(TypeCode type, const char* name) const;
    // The names of the type in every enabled library, in collation order without
    // collated duplicates; the list owns its Strings. Null when a library fails.
    std::unique_ptr<LinkedOrderedList> ListNames(TypeCode type);

    // In front of those already registered; a null function is ignored.
    void AddConverter(TypeCode type, TypeCode extension, ResourceConverter function);
    // The first converter whose type and extension match, regardless of case, among
    // those added and then the standard ones; null when there is none.
    ResourceConverter FindConverter(TypeCode type, TypeCode extension) const;

    ErrorCode OpenEntryFile(TypeCode type, const char* name, std::unique_ptr<File>& fileOut, uint32_t* offsetOut);
    ErrorCode CloseEntryFile(TypeCode type, const char* name, std::unique_ptr<File> file);

    // Reads the header of a loaded block; each out is optional. kErrNotResourceBlock for
    // an address that is not one.
    static ErrorCode GetInfo(const void* data, TypeCode* typeOut, String* nameOut, uint32_t* sizeOut);

private:
    LibraryEntry* FindEntry(LibraryBase& library) const;

    LinkedList m_libraries{true};   // LibraryEntry, search order first
    LinkedList m_converters{true};  // LoaderEntry
};

// The order of ListNames: ascending by the collation, a new name after its equals.
bool CompareNamesCollated(Obj* existing, Obj* added);
