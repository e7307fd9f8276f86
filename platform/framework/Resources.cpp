/*
 * Holds the program's resources in one process-wide registry with a table per kind, keyed by id.
 * The Add functions move a value in and the Find functions hand out a pointer to the stored one,
 * both through a pair of templates that take the registry's lock. The lock covers only the table
 * access, not later reading through the pointer, so an id must not be replaced, nor the registry
 * cleared, while another thread still uses the value.
 */
#include "platform/framework/Resources.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct Registry {
    std::mutex guard;
    std::map<UINT, std::unique_ptr<std::string>> strings;
    std::map<UINT, std::unique_ptr<DialogTemplate>> dialogs;
    std::map<UINT, std::unique_ptr<MenuTemplate>> menus;
    std::map<UINT, std::unique_ptr<ToolBarTemplate>> toolbars;
    std::map<UINT, std::unique_ptr<ImageBytes>> bitmaps;
    std::map<UINT, std::unique_ptr<std::vector<ImageBytes>>> icons;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

template <typename T>
void Put(std::map<UINT, std::unique_ptr<T>>& table, UINT id, T value) {
    std::lock_guard lock(TheRegistry().guard);
    // Adding an id again frees the old value and ends the life of pointers to it; pointers to
    // other ids stay good.
    table[id] = std::make_unique<T>(std::move(value));
}

template <typename T>
const T* Get(std::map<UINT, std::unique_ptr<T>>& table, UINT id) {
    std::lock_guard lock(TheRegistry().guard);
    // Using find rather than operator[] keeps a missing id from being inserted as an empty entry.
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second.get();
}

}  // namespace

const char* ImageFormatOf(const ImageBytes& image) {
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is checked first so that the comparison cannot read past the end of a short image.
    if (image.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), image.begin()))
        return "PNG";
    if (image.size() >= 2 && image[0] == 'B' && image[1] == 'M') return "BMP";
    return nullptr;
}

void ResourceRegistry::AddString(UINT id, std::string cp932) {
    Put(TheRegistry().strings, id, std::move(cp932));
}
void ResourceRegistry::AddDialog(UINT id, DialogTemplate tmpl) {
    Put(TheRegistry().dialogs, id, std::move(tmpl));
}
void ResourceRegistry::AddMenu(UINT id, MenuTemplate menu) {
    Put(TheRegistry().menus, id, std::move(menu));
}
void ResourceRegistry::AddToolBar(UINT id, ToolBarTemplate toolbar) {
    Put(TheRegistry().toolbars, id, std::move(toolbar));
}
void ResourceRegistry::AddBitmap(UINT id, ImageBytes image) {
    Put(TheRegistry().bitmaps, id, std::move(image));
}
void ResourceRegistry::AddIcon(UINT id, std::vector<ImageBytes> images) {
    Put(TheRegistry().icons, id, std::move(images));
}

const std::string* ResourceRegistry::FindString(UINT id) {
    return Get(TheRegistry().strings, id);
}
const DialogTemplate* ResourceRegistry::FindDialog(UINT id) {
    return Get(TheRegistry().dialogs, id);
}
const MenuTemplate* ResourceRegistry::FindMenu(UINT id) {
    return Get(TheRegistry().menus, id);
}
const ToolBarTemplate* ResourceRegistry::FindToolBar(UINT id) {
    return Get(TheRegistry().toolbars, id);
}
const ImageBytes* ResourceRegistry::FindBitmap(UINT id) {
    return Get(TheRegistry().bitmaps, id);
}
const std::vector<ImageBytes>* ResourceRegistry::FindIcon(UINT id) {
    return Get(TheRegistry().icons, id);
}

void ResourceRegistry::Clear() {
    Registry& r = TheRegistry();
    // One lock spans all the tables. The mutex is not recursive, so Put and Get must not be called
    // while it is held.
    std::lock_guard lock(r.guard);
    r.strings.clear();
    r.dialogs.clear();
    r.menus.clear();
    r.toolbars.clear();
    r.bitmaps.clear();
    r.icons.clear();
}

}  // namespace platform
