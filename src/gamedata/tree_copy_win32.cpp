#include "gamedata/tree_copy_win32.h"

#include <vector>

#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/final_path_win32.h"
#include "common/folder_walk_win32.h"
#include "common/scope_guard.h"
#include "common/stop_event_win32.h"
#include "common/text.h"
#include "common/unique_handle.h"
#include "common/file_stamp_win32.h"
#include "config/launcher_paths.h"
#include "gamedata/file_hash_win32.h"

namespace {

// A megabyte a call: larger buffers measured no faster under Wine.
constexpr std::size_t copy_buffer_bytes = 1 << 20;

// Times and kept attributes in one call. Read-only comes last, once the
// data is in: a read-only file could not be deleted after a failed copy.
bool set_stamp(HANDLE entry, const file_stamp& stamp) {
    FILE_BASIC_INFO basic = basic_info_of(stamp);
    return SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Which folder a path names on disk, whatever link led there.
struct folder_identity {
    bool known = false;
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;
    bool same_as(const folder_identity& other) const {
        return known && other.known && volume == other.volume && index_high == other.index_high &&
               index_low == other.index_low;
    }
};

folder_identity identity_of(const std::wstring& path) {
    folder_identity id;
    unique_hfile folder = open_file(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    BY_HANDLE_FILE_INFORMATION info{};
    if (folder && GetFileInformationByHandle(folder.get(), &info)) {
        id.known = true;
        id.volume = info.dwVolumeSerialNumber;
        id.index_high = info.nFileIndexHigh;
        id.index_low = info.nFileIndexLow;
    }
    return id;
}

// What the walk keeps with each source folder it is inside.
struct copy_level {
    std::wstring destination;
    folder_identity identity;  // only when folder links are walked
    file_stamp stamp;
    bool stamp_when_done = false;  // the copy made destination and gives it stamp once its contents are in
};

using copy_walk = folder_walk<copy_level>;

bool stop(tree_copy_failure* failure, std::wstring step) {
    failure->error = GetLastError();
    failure->system_error = true;
    failure->step = std::move(step);
    return false;
}

std::uint64_t file_bytes(const WIN32_FIND_DATAW& entry) {
    return size_in_bytes(entry);
}

bool stopped(tree_copy_failure* failure) {
    failure->stopped = true;
    failure->system_error = false;
    failure->step = L"The copy was stopped.";
    return false;
}

bool leads_back(const copy_walk& walk, const folder_identity& target, const folder_identity& destination_root) {
    if (target.same_as(destination_root)) return true;
    for (const walk_level<copy_level>& level : walk.levels) {
        if (target.same_as(level.extra.identity)) return true;
    }
    return false;
}

// Whether the folder a link names lies below the source, by both final
// names; a link that cannot be followed to a name is left out.
bool leads_inside(const std::wstring& link, const std::wstring& source_final) {
    std::wstring target;
    return final_path_of(link, &target) && below_folder(target, source_final) != 0;
}

// Enters the source folder and makes sure its destination is a folder. When
// the destination has a file there and keeps it, the folder is left out and
// *entered stays false; that is not a failure. Only the top of the
// destination may lack its parents: below it each parent was made or found
// before its children.
bool enter_folder(const std::wstring& from, copy_level level, bool top, const tree_copy_policy& policy,
                  copy_walk* walk, bool* entered, tree_copy_failure* failure) {
    *entered = false;
    const bool keep = policy.existing == existing_entries::keep;
    const DWORD existing = file_attributes(level.destination);
    if (keep && existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY)) return true;
    const std::wstring to = level.destination;
    if (!walk_enter(walk, from, std::move(level))) return stop(failure, L"Could not read the folder " + from);
    *entered = true;
    if (existing != INVALID_FILE_ATTRIBUTES) return true;
    if (top ? make_dirs(to) : create_folder(to)) {
        walk->levels.back().extra.stamp_when_done = keep;
        return true;
    }
    // A replacing copy goes on: the folder's files then fail in turn.
    return !keep || stop(failure, L"Could not create the folder " + to);
}

// Run when the folder's contents are all in: writing them moved its times.
bool stamp_created_folder(const copy_level& level, tree_copy_failure* failure) {
    if (!level.stamp_when_done) return true;
    unique_hfile folder = open_file(level.destination, FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS);
    if (!folder || !set_stamp(folder.get(), level.stamp)) {
        return stop(failure, L"Could not set the time stamps of " + level.destination);
    }
    return true;
}

// The part file is made anew, even over one that a killed run left.
unique_hfile create_part(const std::wstring& part) {
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;
    unique_hfile file = open_file(part, GENERIC_WRITE | DELETE, 0, CREATE_ALWAYS, flags);
    if (!file && GetLastError() == ERROR_ACCESS_DENIED && set_file_attributes(part, FILE_ATTRIBUTE_NORMAL)) {
        file = open_file(part, GENERIC_WRITE | DELETE, 0, CREATE_ALWAYS, flags);
    }
    return file;
}

// Reads a file that stays where it is, for the record of what is on disk.
bool hash_existing(const std::wstring& path, std::vector<char>* buffer, copied_file* file) {
    file_hash hash;
    if (!hash_file(path, nullptr, buffer, &hash)) return false;
    file->bytes = hash.bytes;
    file->digest = hash.digest;
    file->hashed = true;
    return true;
}

// Puts a complete part file in place. Replacing, a read-only file there is
// made writable first; keeping, nothing that stands there is replaced, and
// a file that appeared meanwhile wins (*kept).
bool rename_into_place(const std::wstring& part, const std::wstring& to, bool keep, bool* kept) {
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (keep ? 0 : MOVEFILE_REPLACE_EXISTING);
    if (move_file(part, to, flags)) return true;
    DWORD error = GetLastError();
    if (keep && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
        delete_file(part);
        *kept = true;
        return true;
    }
    if (!keep && error == ERROR_ACCESS_DENIED) {
        const DWORD attributes = file_attributes(to);
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
            (attributes & FILE_ATTRIBUTE_READONLY) && set_file_attributes(to, attributes & ~FILE_ATTRIBUTE_READONLY)) {
            if (move_file(part, to, flags)) return true;
            error = GetLastError();
            set_file_attributes(to, attributes);
        }
    }
    delete_file(part);
    SetLastError(error);
    return false;
}

// The copy's own loop, for both policies: a megabyte a call, hashed as it
// passes when asked, written to the part file, which is flushed and stamped
// through the handle that wrote it and then renamed into place. What stood
// under the final name is never opened for writing: on a failure or a stop
// it is exactly as it was, and only the part file goes. Sources are opened
// with every sharing, so a file the game, a sync client or a scanner holds
// open is still copied.
bool copy_one_file(const std::wstring& from, const std::wstring& to, const file_stamp& stamp,
                   const tree_copy_policy& policy, const std::wstring& spare_folder, std::vector<char>* buffer,
                   background_hash* hasher, tree_copy_failure* failure) {
    const bool keep = policy.existing == existing_entries::keep;
    if (buffer->empty()) buffer->resize(2 * copy_buffer_bytes);
    copied_file done{to};
    const DWORD existing = keep ? file_attributes(to) : INVALID_FILE_ATTRIBUTES;
    if (existing != INVALID_FILE_ATTRIBUTES) {
        done.kept = true;
        done.kept_instead = from;
        if (policy.hash && !(existing & FILE_ATTRIBUTE_DIRECTORY) &&
            !hash_existing(to, buffer, &done)) {
            return stop(failure, L"Could not read " + to);
        }
        if (policy.on_file_done) policy.on_file_done(done);
        return true;
    }
    unique_hfile source = open_file(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (!source) return stop(failure, L"Could not copy " + from);
    // Beside its final name; a name at the very end of the path length gets
    // its part file in a shorter folder of the same copy instead.
    std::wstring part = to + std::wstring(part_file_suffix);
    if (part.size() > path_capacity - 1) part = spare_folder + L"\\~" + std::wstring(part_file_suffix);
    if (part.size() > path_capacity - 1) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return stop(failure, L"Could not create " + part);
    }
    unique_hfile target = create_part(part);
    if (!target) return stop(failure, L"Could not create " + part);
    auto discard = make_scope_guard([&target] {
        FILE_DISPOSITION_INFO disposition{TRUE};
        SetFileInformationByHandle(target.get(), FileDispositionInfo, &disposition, sizeof disposition);
    });
    if (policy.hash && !begin_background_hash(hasher)) return stop(failure, L"Could not hash " + from);
    // Two halves in turn: the hasher reads one while the next is read into the other.
    const std::size_t half = buffer->size() / 2;
    for (std::size_t chunk = 0;; ++chunk) {
        char* data = buffer->data() + (chunk % 2) * half;
        DWORD got = 0;
        if (!ReadFile(source.get(), data, static_cast<DWORD>(half), &got, nullptr)) {
            return stop(failure, L"Could not read " + from);
        }
        if (got == 0) break;
        if (stop_requested(policy.stop)) return stopped(failure);
        if (policy.hash) hash_chunk(hasher, data, got);
        if (!write_all(target.get(), std::string_view(data, got))) return stop(failure, L"Could not write " + part);
        done.bytes += got;
    }
    if (policy.hash) {
        if (!finish_background_hash(hasher, &done.digest)) return stop(failure, L"Could not hash " + from);
        done.hashed = true;
    }
    if (!FlushFileBuffers(target.get())) return stop(failure, L"Could not flush " + part);
    if (!set_stamp(target.get(), stamp)) return stop(failure, L"Could not set the time stamps of " + part);
    if (policy.before_rename && !policy.before_rename(done)) {
        failure->step.clear();
        failure->stopped = true;  // the caller has said why
        return false;
    }
    discard.dismiss();
    target.close();
    if (!rename_into_place(part, to, keep, &done.kept)) return stop(failure, L"Could not rename " + part + L" to " + to);
    if (done.kept) done.kept_instead = from;
    if (done.kept && policy.hash && !hash_existing(to, buffer, &done)) return stop(failure, L"Could not read " + to);
    if (policy.on_file_done) policy.on_file_done(done);
    return true;
}

}  // namespace

bool is_part_file_name(std::wstring_view name) {
    return name.size() > part_file_suffix.size() &&
           str_equal_nocase(name.substr(name.size() - part_file_suffix.size()), part_file_suffix);
}

bool copy_file_into_place(const held_back_file& file, const tree_copy_policy& policy, tree_copy_failure* failure) {
    std::vector<char> buffer;
    background_hash hasher;
    const std::wstring folder = parent_dir_of(file.destination);
    return copy_one_file(file.source, file.destination, file.stamp, policy, folder, &buffer, &hasher, failure);
}

bool copy_folder_tree(const std::wstring& source, const std::wstring& destination, const tree_copy_policy& policy,
                      tree_copy_failure* failure, std::optional<held_back_file>* held_back) {
    const std::wstring source_root = cut_text(source, path_capacity);
    const std::wstring destination_root = cut_text(destination, path_capacity);
    WIN32_FILE_ATTRIBUTE_DATA root{};
    if (!file_attributes_ex(source_root, &root)) {
        return stop(failure, L"Could not read the folder " + source_root);
    }
    if (policy.refuse_linked_source && (root.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        failure->step = L"Not merging " + source_root + L": it is a link to a folder.";
        failure->system_error = false;
        return false;
    }
    const bool walk_links = policy.links != folder_links::skip;
    // The source as the file system names it, for the links that must stay inside it.
    std::wstring source_final;
    if (policy.links == folder_links::inside_source && !final_path_of(source_root, &source_final)) {
        return stop(failure, L"Could not read the folder " + source_root);
    }

    copy_walk walk;
    copy_level top;
    top.destination = destination_root;
    top.stamp = stamp_of(root);
    if (walk_links) top.identity = identity_of(source_root);
    bool entered = false;
    if (!enter_folder(source_root, std::move(top), true, policy, &walk, &entered, failure)) return false;
    if (!entered) {
        SetLastError(ERROR_DIRECTORY);
        return stop(failure, L"Could not merge into " + destination_root);
    }
    const folder_identity destination_identity =
        walk_links && !destination_root.empty() ? identity_of(destination_root) : folder_identity{};

    std::vector<char> buffer;  // made at the first file
    background_hash hasher;    // its thread started at the first digest
    std::wstring from;
    std::wstring to;
    for (walk_step step = walk_next(&walk); step != walk_step::end; step = walk_next(&walk)) {
        if (stop_requested(policy.stop)) return stopped(failure);
        const walk_level<copy_level>& level = walk.levels.back();
        if (step == walk_step::folder_done) {
            if (!stamp_created_folder(level.extra, failure)) return false;
            continue;
        }
        if (step == walk_step::failed) return stop(failure, L"Could not read the folder " + level.path);
        const WIN32_FIND_DATAW& entry = level.listing.entry;
        const std::wstring_view name = entry.cFileName;
        const bool folder = step == walk_step::folder;
        if (folder && !walk_links && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (folder && walk.levels.size() == 1 && !policy.left_out.empty() && str_equal_nocase(name, policy.left_out)) {
            continue;
        }
        if (!path_join(&from, level.path, name) || !path_join(&to, level.extra.destination, name)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return stop(failure, L"Could not copy " + level.path + L"\\" + std::wstring(name));
        }
        if (!folder) {
            if (is_part_file_name(name)) continue;
            if (!policy.held_back.empty() && same_path(to, policy.held_back)) {
                if (held_back) {
                    *held_back = held_back_file{from, to, stamp_of(entry), file_bytes(entry)};
                }
                continue;
            }
            if (!copy_one_file(from, to, stamp_of(entry), policy, destination_root, &buffer, &hasher, failure)) {
                return false;
            }
            continue;
        }
        copy_level inner;
        inner.destination = to;
        inner.stamp = stamp_of(entry);
        if (walk_links) {
            inner.identity = identity_of(from);
            if (leads_back(walk, inner.identity, destination_identity)) continue;
            if (!source_final.empty() && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                !leads_inside(from, source_final)) {
                continue;
            }
        }
        if (!enter_folder(from, std::move(inner), false, policy, &walk, &entered, failure)) return false;
    }
    return true;
}

tree_size size_of_tree(const std::wstring& folder) {
    tree_size size;
    struct no_extra {};
    folder_walk<no_extra> walk;
    if (!walk_enter(&walk, cut_text(folder, path_capacity))) return size;
    std::wstring inner;
    for (walk_step step = walk_next(&walk); step != walk_step::end; step = walk_next(&walk)) {
        const walk_level<no_extra>& level = walk.levels.back();
        const WIN32_FIND_DATAW& entry = level.listing.entry;
        if (step == walk_step::file) {
            ++size.files;
            size.bytes += file_bytes(entry);
        } else if (step == walk_step::folder && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                   path_join(&inner, level.path, entry.cFileName)) {
            walk_enter(&walk, inner);
        }
    }
    return size;
}

bool copy_tree(const std::wstring& source, const std::wstring& destination, HANDLE stop,
               std::function<void(std::uint64_t bytes)> on_file_done) {
    tree_copy_failure failure;  // not logged: the caller says what the copy was for
    tree_copy_policy installed_copy;
    installed_copy.existing = existing_entries::replace;
    installed_copy.links = folder_links::walk;
    installed_copy.stop = stop;
    if (on_file_done) installed_copy.on_file_done = [&](const copied_file& file) { on_file_done(file.bytes); };
    return copy_folder_tree(source, destination, installed_copy, &failure);
}
