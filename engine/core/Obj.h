#pragma once

#include <cstring>

// Root of the engine's class tree. Every class answers its class path, a text naming
// it and its ancestors from the root down (":Obj::LinkedList::LinkedOrderedList:"),
// and code tests an object's class by comparing that text. The test is exact: an
// object of a subclass does not pass its base class's test.
class Obj {
public:
    static constexpr char kClassPath[] = ":Obj:";

    virtual ~Obj() = default;
    virtual const char* ClassPath() const { return kClassPath; }

    bool IsClass(const char* classPath) const { return std::strcmp(ClassPath(), classPath) == 0; }
};
