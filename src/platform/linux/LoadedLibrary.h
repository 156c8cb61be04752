#pragma once

#include <cstring>
#include <memory>

namespace vocatra {

// A shared library opened when first wanted, for the client libraries of services the program
// may never use in a run (and whose dozen dependencies would otherwise all be loaded and
// relocated before its window shows). Never closed: their threads may outlive any owner.
// Null when the library is not installed.
void* OpenLibrary(const char* soname);

// The address of the library's symbol of that name; null when it has none.
void* LookUpSymbol(void* library, const char* name);

// Sets `function` to the library's function of that name; false when it has none.
template <typename Function>
bool LookUpFunction(void* library, const char* name, Function& function) {
    void* symbol = LookUpSymbol(library, name);
    std::memcpy(&function, &symbol, sizeof function);  // a data pointer to a function pointer
    return symbol != nullptr;
}

// Opens the library and fills a table of its functions with `fill(library, table)`, which says
// whether it found every one; null when the library or one of the functions is missing.
template <typename Table, typename Fill>
std::unique_ptr<const Table> LoadFunctionTable(const char* soname, Fill fill) {
    void* library = OpenLibrary(soname);
    if (library == nullptr) {
        return nullptr;
    }
    auto table = std::make_unique<Table>();
    return fill(library, *table) ? std::move(table) : nullptr;
}

}  // namespace vocatra

// For a library's functions named in an X-macro list (`LIST(X)` applies X to each name): a
// table member of the function's own type and name, and the fill for LoadFunctionTable that
// looks every one up under its name.
#define VOCATRA_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
#define VOCATRA_LOOK_UP_FUNCTION(name) \
    complete = ::vocatra::LookUpFunction(library, #name, table.name) && complete;
#define VOCATRA_LOOK_UP_FUNCTIONS(LIST) \
    [](void* library, auto& table) {    \
        bool complete = true;           \
        LIST(VOCATRA_LOOK_UP_FUNCTION)  \
        return complete;                \
    }
