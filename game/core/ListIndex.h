#pragma once
// Checked access to a list by an index that came from the save file or from content. Such an index may be
// negative or past the end; these helpers turn that into "nothing there" instead of a read out of range.
#include <type_traits>
#include <vector>

namespace deepnib {

// The element at `index`, or nullptr when the index is outside the list.
template <class T>
requires(!std::is_same_v<T, bool>) T* ListAt(std::vector<T>& list, int index) {
    return index >= 0 && size_t(index) < list.size() ? &list[size_t(index)] : nullptr;
}
template <class T>
requires(!std::is_same_v<T, bool>) const T* ListAt(const std::vector<T>& list, int index) {
    return index >= 0 && size_t(index) < list.size() ? &list[size_t(index)] : nullptr;
}

// A copy of the element at `index`, or `fallback` when the index is outside the list (bool lists too).
template <class T>
T ListValue(const std::vector<T>& list, int index, T fallback = T{}) {
    return index >= 0 && size_t(index) < list.size() ? T(list[size_t(index)]) : fallback;
}

// Stores `value` at `index`; false (and the list unchanged) when the index is outside the list.
template <class T>
bool ListSet(std::vector<T>& list, int index, T value) {
    if (index < 0 || size_t(index) >= list.size()) return false;
    list[size_t(index)] = value;
    return true;
}

}  // namespace deepnib
