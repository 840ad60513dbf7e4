#include "platform/ProcessState.h"

#include <utility>

namespace dn {
namespace {

struct Entry {
    std::string name;
    ProcessState::Reset reset;
};

// Function-local, so registrations from static initialisers in any order find it made.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

bool ProcessState::Register(const char* name, Reset reset) {
    for (const Entry& e : Entries())
        if (e.name == name) return true;
    Entries().push_back({name, reset});
    return true;
}

void ProcessState::ResetAll() {
    // A reset may register more (an instance cache first touched by another reset): walk by index.
    for (size_t i = 0; i < Entries().size(); ++i) Entries()[i].reset();
}

std::vector<std::string> ProcessState::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.push_back(e.name);
    return names;
}

}  // namespace dn
