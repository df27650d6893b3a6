/*
 * Turns a zip archive held in memory into a map from entry name to inflated bytes, checking names,
 * sizes and inflate ratios on the way, and writes such archives from a folder or from a list.
 * Scene loads look an entry's text up in that map and hand it to SceneManager together with a
 * shared pointer to the package. What gets built is recorded through Adopt, and Unload works from
 * those records to take it down before the entries are dropped. Pack finishes by sending its own
 * output through LoadFromBytes, so a packed file has met the reader's limits before it takes its
 * final name.
 */
#include "engine/data/AssetPackage.h"

#include <zip.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unistd.h>
#include "engine/core/Log.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/JsonLimits.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Ids start at 1 in each process and are not reused, so two packages read from the same bytes
// still get different cache keys and scratch folders. Atomic, so loads on different threads cannot
// draw the same id.
std::atomic<uint64_t> nextPackage{1};

// The text is copied before zip_error_fini because the string belongs to the error. The error is
// finished here, so a caller must not finish it again.
std::string ZipMessage(zip_error_t* err) {
    std::string m = zip_error_strerror(err);
    zip_error_fini(err);
    return m;
}

// What the game demands of every entry name, the same rule as for paths in its own data.
bool SafeEntryName(const std::string& name) { return DataLibrary::IsSafeRelativePath(name); }

// Accepts only files directly in the folder, which must be given with its trailing slash. The 5 is
// the length of ".json": "scenes/.json" has 12 characters, not more than 7 + 5, so a document
// without a name is refused, and "scenes/a/b.json" fails on its second slash.
bool IsDocument(const std::string& path, const char* folder) {
    return path.starts_with(folder) && path.ends_with(".json") && path.size() > std::string_view(folder).size() + 5 &&
           path.find('/', std::string_view(folder).size()) == std::string::npos;
}

// A scene or template must at least be a document of the right shape; its contents are
// checked by the scene builder when it is used.
std::string DocumentProblem(const std::string& text) {
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (std::string deep = JsonDepthProblem(doc); !deep.empty()) return deep;
    if (!doc.is_object() || !doc.contains("objects")) return "not a scene or template document (no \"objects\")";
    return "";
}

}  // namespace

std::shared_ptr<AssetPackage> AssetPackage::LoadFromBytes(const std::vector<uint8_t>& bytes, const std::string& label,
                                                          std::string& error, ComponentFilter filter) {
    // Every refusal sets error and returns null in one step; whatever is open by then is released
    // by the destructors.
    auto fail = [&](const std::string& why) -> std::shared_ptr<AssetPackage> {
        error = label + ": " + why;
        return nullptr;
    };
    if (bytes.empty()) return fail("the file is empty");
    if (bytes.size() > kMaxPackageBytes)
        return fail("the package is " + std::to_string(bytes.size() >> 20) + " MB, more than the " +
                    std::to_string(kMaxPackageBytes >> 20) + " MB a package may hold");

    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer. It reads straight from bytes without a copy, so
    // bytes must outlive za, which it does because za is discarded before this method returns.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
    if (!src) return fail("not a package (" + ZipMessage(&zerr) + ")");
    // Once this succeeds the archive owns src and discarding the archive releases it; on failure
    // src is still ours, hence the zip_source_free below.
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!za) {
        zip_source_free(src);
        return fail("not a package, or a damaged one (" + ZipMessage(&zerr) + ")");
    }
    zip_error_fini(&zerr);
    // Closes the archive on every return from here on. Discarding suits an archive that is only
    // read, as there is nothing to write back.
    struct Closer {
        zip_t* za;
        ~Closer() { zip_discard(za); }
    } closer{za};

    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AssetPackage> pkg(new AssetPackage());
    pkg->label_ = label;
    pkg->filter_ = std::move(filter);
    zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0 || static_cast<uint64_t>(count) > kMaxEntries)
        return fail("the package holds more than " + std::to_string(kMaxEntries) + " entries");
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return fail("entry " + std::to_string(i) + " cannot be read");
        std::string name = st.name;
        if (name.size() != std::strlen(st.name) || name.empty()) return fail("entry " + std::to_string(i) + " has no name");
        // A folder entry ends in a slash, which would count as an empty last part in the name
        // check, so it is cut first. Folder names are held to the same rule as files although they
        // are not stored.
        bool folder = name.back() == '/';
        std::string path = folder ? name.substr(0, name.size() - 1) : name;
        if (!SafeEntryName(path))
            return fail("entry \"" + JsonQuote(nlohmann::json(path)) +
                        "\" leaves the package (absolute, \"..\", \"\\\" or empty parts are refused)");
        if (folder) continue;
        if (pkg->entries_.count(path)) return fail("entry \"" + path + "\" is in the package twice");
        // A missing size counts as 0. Such an entry passes only if it really is empty, because the
        // extra read further down finds the first byte of one that is not.
        uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        uint64_t stored = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        if (size > kMaxEntryBytes)
            return fail("entry \"" + path + "\" inflates to " + std::to_string(size >> 20) + " MB, more than the " +
                        std::to_string(kMaxEntryBytes >> 20) + " MB an entry may hold");
        // An entry of 1 MB stored in 4 KB gives 1048576 / 4096 = 256 and is refused; stored in 8
        // KB it gives 128 and passes. The max keeps a stored size of 0 from dividing by zero.
        if (size > kRatioFreeBytes && size / std::max<uint64_t>(stored, 1) > kMaxInflateRatio)
            return fail("entry \"" + path + "\" inflates more than " + std::to_string(kMaxInflateRatio) +
                        " times its stored size");
        // The declared sizes are added up and checked before the buffer for this entry is
        // allocated, so an archive cannot make the loop reserve more than the package limit.
        total += size;
        if (total > kMaxPackageBytes)
            return fail("the entries inflate to more than the " + std::to_string(kMaxPackageBytes >> 20) +
                        " MB a package may hold");
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (!f) return fail("entry \"" + path + "\" cannot be opened (" + zip_strerror(za) + ")");
        std::string data(size, '\0');
        // One byte more than declared: an entry that holds more than it says is refused.
        char extra;
        // For a declared size of 10, got must be 10 and more must be 0: an entry of 7 bytes stops
        // at got 7, and one of 11 yields more 1. An empty entry skips the first read and goes
        // straight to the second.
        zip_int64_t got = size ? zip_fread(f, data.data(), size) : 0;
        zip_int64_t more = got == static_cast<zip_int64_t>(size) ? zip_fread(f, &extra, 1) : 0;
        // Copied before zip_fclose, since the message belongs to f. It stays empty when the size
        // is wrong but no read failed.
        std::string why = got < 0 || more < 0 ? zip_file_strerror(f) : "";
        zip_fclose(f);
        if (got != static_cast<zip_int64_t>(size) || more != 0)
            return fail("entry \"" + path + "\" is damaged or cut short" + (why.empty() ? "" : " (" + why + ")"));
        if (IsDocument(path, "scenes/")) pkg->scenePaths_.push_back(path);
        pkg->entries_.emplace(path, std::move(data));
    }
    // Reached only when every entry has passed. A refused package therefore has an empty scratch_,
    // and its destructor deletes nothing.
    uint64_t id = nextPackage++;
    // The newline ends the number, so the prefix of package 1 does not also match the keys of
    // package 12 when DataLibrary::ForgetPackage compares beginnings.
    pkg->keyPrefix_ = "package#" + std::to_string(id) + "\n";
    // The process id keeps two running games apart, as both count their packages from 1. Only the
    // path is made here; ExtractedPath puts files in it.
    pkg->scratch_ = Files::Join(Paths::UserDataDir(),
                                "package-cache/" + std::to_string(::getpid()) + "-" + std::to_string(id));
    return pkg;
}

// Only the scratch folder is dealt with here; scenes, objects and cached templates are taken down
// by Unload. With an error_code, remove_all reports a failure instead of throwing from a
// destructor.
AssetPackage::~AssetPackage() {
    if (!scratch_.empty()) {
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }
}

// Only the last extension is cut, so "scenes/a.b.json" gives "a.b". A path without a slash is
// taken whole.
std::string AssetPackage::SceneNameOf(const std::string& scenePath) {
    std::string file = scenePath.substr(scenePath.rfind('/') == std::string::npos ? 0 : scenePath.rfind('/') + 1);
    return file.substr(0, file.rfind('.'));
}

bool AssetPackage::HasScene(const std::string& name) const {
    for (const auto& p : scenePaths_)
        if (SceneNameOf(p) == name) return true;
    return false;
}

// The pointer leads into the map and stays good until Unload clears it, as no entry is added or
// changed after loading.
const std::string* AssetPackage::Entry(const std::string& path) const {
    auto it = entries_.find(path);
    return it == entries_.end() ? nullptr : &it->second;
}

// An unloaded package answers as if it had no such scene. shared_from_this requires the package to
// be held by a shared_ptr, as LoadFromBytes returns it.
Scene* AssetPackage::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    const std::string* text = loaded_ ? Entry("scenes/" + name + ".json") : nullptr;
    if (!text) {
        Log::Error(label_ + " holds no scene \"" + name + "\"");
        return nullptr;
    }
    return SceneManager::Get().LoadPackageSceneNow(shared_from_this(), name, *text, mode,
                                                   label_ + ": scenes/" + name + ".json");
}

std::shared_ptr<SceneLoadOperation> AssetPackage::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    const std::string* text = loaded_ ? Entry("scenes/" + name + ".json") : nullptr;
    if (!text) {
        Log::Error(label_ + " holds no scene \"" + name + "\"");
        return nullptr;
    }
    return SceneManager::Get().LoadPackageSceneAsync(shared_from_this(), name, *text, mode,
                                                     label_ + ": scenes/" + name + ".json");
}

// The roots are recorded beside the scene so that an object later moved to another scene is still
// found by Unload. Only roots present at this call are recorded.
void AssetPackage::Adopt(Scene* scene) {
    scenes_.push_back(scene);
    for (GameObject* root : scene->GetRootGameObjects()) made_.emplace_back(root);
}

void AssetPackage::Adopt(GameObject* root) { made_.emplace_back(root); }

void AssetPackage::Unload() {
    if (!loaded_) return;
    // Cleared first, so a second Unload, even one started from inside this one, returns at once
    // and new scene loads are refused.
    loaded_ = false;
    // The engine's list is walked and scenes_ only compared by address, because a recorded scene
    // may be gone by now and must not be dereferenced. When just one scene is left it stays
    // loaded, but its recorded roots are still destroyed below.
    Engine& engine = Engine::current();
    // Deferred to the end of the frame: an unload may come from a hook that runs while the
    // engine itself is taking a scene down.
    for (Scene* s : engine.scenes())
        if (std::find(scenes_.begin(), scenes_.end(), s) != scenes_.end() && s->isLoaded &&
            SceneManager::Get().sceneCount() > 1)
            SceneManager::Get().UnloadSceneAsync(s);
    // A Ref whose object has died yields null. Dormant objects are passed over; template roots
    // still in the cache are destroyed by ForgetPackage.
    for (auto& r : made_)
        if (GameObject* go = r.get(); go && !go->dormant()) Destroy(go);
    made_.clear();
    scenes_.clear();
    DataLibrary::Get().ForgetPackage(*this);
    // From here on pointers handed out by Entry dangle, and ExtractedPath fails, so it cannot fill
    // the scratch folder again.
    entries_.clear();
    std::error_code ec;
    fs::remove_all(scratch_, ec);
}

std::string AssetPackage::ExtractedPath(const std::string& path, std::string& error) {
    const std::string* data = Entry(path);
    if (!data || !SafeEntryName(path)) {
        error = "the package holds no \"" + path + "\"";
        return "";
    }
    std::string out = Files::Join(scratch_, path);
    // A file already there is returned without comparing its contents, so each asset is written
    // out once.
    if (Files::Exists(out)) return out;
    if (!Files::WriteAtomic(out, *data, &error)) return "";
    return out;
}

bool AssetPackage::WriteArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                                std::vector<uint8_t>& out, std::string& error, bool deflate) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* mem = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    zip_t* za = mem ? zip_open_from_source(mem, ZIP_TRUNCATE, &zerr) : nullptr;
    if (!za) {
        if (mem) zip_source_free(mem);
        error = "cannot make an archive (" + ZipMessage(&zerr) + ")";
        return false;
    }
    zip_error_fini(&zerr);
    // Closing or discarding the archive drops one reference to mem. This extra one keeps the
    // buffer readable after zip_close, and every path below must release it once.
    zip_source_keep(mem);
    for (const auto& [name, data] : entries) {
        // The bytes are not copied and are read only in zip_close, so entries must stay unchanged
        // until then.
        zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
        zip_int64_t index = s ? zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(za, static_cast<zip_uint64_t>(index),
                                                  deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0) {
            // A source that was added belongs to the archive. It is freed here only if adding it
            // failed, not if setting the compression did.
            if (s && index < 0) zip_source_free(s);
            error = name + ": cannot be archived (" + zip_strerror(za) + ")";
            zip_discard(za);
            zip_source_free(mem);
            return false;
        }
    }
    // The compressing and writing happen here. A successful close frees za; a failed one leaves it
    // for zip_discard.
    bool ok = zip_close(za) == 0;
    if (!ok) {
        error = std::string("cannot write the archive (") + zip_strerror(za) + ")";
        zip_discard(za);
    }
    zip_stat_t st;
    if (ok && zip_source_stat(mem, &st) == 0 && zip_source_open(mem) == 0) {
        out.resize(st.size);
        ok = zip_source_read(mem, out.data(), st.size) == static_cast<zip_int64_t>(st.size);
        zip_source_close(mem);
    }
    zip_source_free(mem);
    return ok;
}

bool AssetPackage::Pack(const std::string& dir, const std::string& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = dir + " is not a folder";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> files;  // entry name, disk path
    uint64_t total = 0;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // fs::relative resolves links, so a link to a file outside dir comes out with a leading
        // ".." and is refused by the name check.
        std::string rel = fs::relative(it->path(), dir, ec).generic_string();
        if (!SafeEntryName(rel)) {
            error = rel + ": not a name a package can hold";
            return false;
        }
        uint64_t size = it->file_size(ec);
        if (size > kMaxEntryBytes) {
            error = rel + ": larger than the " + std::to_string(kMaxEntryBytes >> 20) + " MB an entry may hold";
            return false;
        }
        total += size;
        files.emplace_back(rel, it->path().string());
    }
    if (ec) {
        error = dir + " cannot be read (" + ec.message() + ")";
        return false;
    }
    // Folder iteration has no fixed order; sorting by entry name gives the same folder the same
    // entry order each time.
    std::sort(files.begin(), files.end());
    if (total > kMaxPackageBytes) {
        error = dir + " holds more than the " + std::to_string(kMaxPackageBytes >> 20) + " MB a package may hold";
        return false;
    }
    // Assets are packed without being parsed. LoadFromBytes does not repeat these document checks,
    // nor does it ask for a Main scene.
    bool hasMain = false;
    for (const auto& [rel, disk] : files) {
        if (!IsDocument(rel, "scenes/") && !IsDocument(rel, "templates/")) continue;
        std::string text;
        if (!Files::ReadText(disk, text, &error)) return false;
        if (std::string why = DocumentProblem(text); !why.empty()) {
            error = rel + ": " + why;
            return false;
        }
        hasMain = hasMain || rel == "scenes/Main.json";
    }
    if (!hasMain) {
        error = dir + " has no scenes/Main.json, the level itself";
        return false;
    }

    int zerr = 0;
    // Written beside the target under another name, so a package already at out stays untouched
    // until the new one has been checked.
    std::string tmp = out + ".part";
    if (fs::path parent = fs::path(tmp).parent_path(); !parent.empty() && !Files::CreateDirectories(parent.string(), &error))
        return false;
    zip_t* za = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        error = tmp + " cannot be written (" + ZipMessage(&e) + ")";
        return false;
    }
    for (const auto& [rel, disk] : files) {
        // The file is opened for its whole length but read only in zip_close, so a read error may
        // first show there.
        zip_source_t* s = zip_source_file(za, disk.c_str(), 0, -1);
        if (!s || zip_file_add(za, rel.c_str(), s, ZIP_FL_ENC_UTF_8) < 0) {
            if (s) zip_source_free(s);
            error = rel + ": cannot be packed (" + zip_strerror(za) + ")";
            zip_discard(za);
            return false;
        }
    }
    if (zip_close(za) != 0) {
        error = tmp + " cannot be written (" + zip_strerror(za) + ")";
        zip_discard(za);
        return false;
    }
    // What was written must read back as a package, under the same rules as any other.
    std::vector<uint8_t> bytes;
    // This also applies the limits not tested above, the entry count and the inflate ratio: a 10
    // MB file of zeros deflates about 1000 to 1 and is refused here. The label is out, so messages
    // name the file asked for and not the temporary one.
    if (!Files::ReadBytes(tmp, bytes, &error) || !LoadFromBytes(bytes, out, error)) {
        fs::remove(tmp, ec);
        return false;
    }
    if (!Files::Move(tmp, out, &error)) return false;
    return true;
}

}  // namespace engine
