/*
 * Lets the player walk the file system and choose a folder, with the subfolders shown as pages of
 * buttons. Open, Enter and Up all lead to Show, which lists a folder and resets the paging;
 * ShowPage then rebuilds the buttons from first_. The opener watches state_, which stays Open
 * until Select or Cancel, and reads the chosen path from current_.
 */
#include "customlevels/FolderBrowser.h"

#include <algorithm>
#include <filesystem>
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace game {

// Pins the entry to the top centre of its parent and moves it down by whole rows: index 2 with a
// height of 60 and a gap of 10 gives y = -140. An entry without a RectTransform is left as it is.
void StackInList(GameObject& entry, int index, float gap) {
    auto* rect = entry.GetComponent<RectTransform>();
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 1};
    rect->anchoredPosition = {0, -index * (rect->sizeDelta.y + gap)};
}

void FolderBrowser::Open(const std::string& startDir) {
    state_ = State::Open;
    gameObject()->SetActive(true);
    Show(Files::IsDirectory(startDir) ? startDir : "/");
}

namespace {
constexpr float kFolderGap = 4;  // canvas units between two folder buttons
}  // namespace

void FolderBrowser::Show(const std::string& dir) {
    std::error_code ec;
    // Resolves links and ".." so that current_ is a plain path whose parent Up can take.
    std::string canonical = std::filesystem::weakly_canonical(dir, ec).string();
    std::vector<DirEntry> entries;
    std::string error;
    if (ec || !Files::List(canonical, entries, &error)) {
        Log::Info("the folder " + dir + " cannot be listed" + (error.empty() ? "" : ": " + error));
        return;
    }
    // Reached only once the listing has succeeded; a folder that cannot be read leaves the present
    // one on show.
    current_ = canonical;
    folders_.clear();
    for (const auto& e : entries)
        if (e.isDirectory && !e.name.starts_with(".")) folders_.push_back(e.name);
    if (pathText) pathText->text = current_;
    first_ = 0;
    ShowPage();
}

int FolderBrowser::rowsPerPage() const {
    auto* area = list ? list->GetComponent<RectTransform>() : nullptr;
    auto* row = entryTemplate ? entryTemplate->GetComponent<RectTransform>() : nullptr;
    if (!area || !row || row->sizeDelta.y <= 0) return 1;
    // Rows have one gap fewer than their number, so one gap is added to the area: 400 high with
    // rows of 36 gives 404 / 40, so 10 rows. At least 1, or paging would stand still.
    return std::max(1, static_cast<int>((area->sizeDelta.y + kFolderGap) / (row->sizeDelta.y + kFolderGap)));
}

void FolderBrowser::ShowPage() {
    for (auto& b : buttons_)
        if (b) Destroy(b.get());
    buttons_.clear();
    if (!entryTemplate || !list) return;
    int end = std::min(static_cast<int>(folders_.size()), first_ + rowsPerPage());
    for (int i = first_; i < end; ++i) {
        const std::string& name = folders_[i];
        GameObject* go = Instantiate(entryTemplate->gameObject(), list->transform());
        // The place on the page, not in folders_, so each page starts at the top.
        StackInList(*go, static_cast<int>(buttons_.size()), kFolderGap);
        go->SetActive(true);
        if (auto* t = go->GetComponentInChildren<Text>(true)) t->text = name;
        if (auto* b = go->GetComponent<Button>()) {
            Ref<FolderBrowser> self(this);
            // The name is copied because entering a folder refills folders_ while this listener is
            // still running.
            b->AddListener([self, name] {
                if (self) self->Enter(name);
            });
        }
        buttons_.emplace_back(go);
    }
}

void FolderBrowser::Enter(const std::string& name) {
    // Only a folder the listing showed: a name from outside never walks elsewhere.
    if (state_ != State::Open || std::find(folders_.begin(), folders_.end(), name) == folders_.end()) return;
    Show(Files::Join(current_, name));
}

void FolderBrowser::NextPage() {
    // With 25 folders and 10 rows, pages start at 0, 10 and 20; at 20, 20 + 10 reaches past 25 and
    // the step is refused.
    if (state_ != State::Open || first_ + rowsPerPage() >= static_cast<int>(folders_.size())) return;
    first_ += rowsPerPage();
    ShowPage();
}

void FolderBrowser::PreviousPage() {
    if (state_ != State::Open || first_ == 0) return;
    first_ = std::max(0, first_ - rowsPerPage());
    ShowPage();
}

void FolderBrowser::Up() {
    if (state_ != State::Open) return;
    // The parent of "/" is "/" itself, so going up from the root just lists it again.
    Show(std::filesystem::path(current_).parent_path().string());
}

void FolderBrowser::Select() {
    if (state_ != State::Open) return;
    state_ = State::Picked;
    gameObject()->SetActive(false);
}

void FolderBrowser::Cancel() {
    // A folder already picked stays Picked, even though the page's OnDisable calls this each time.
    if (state_ != State::Open) return;
    state_ = State::Cancelled;
    gameObject()->SetActive(false);
}

void FolderBrowser::Describe(Schema<FolderBrowser>& s) {
    s.field("pathText", &FolderBrowser::pathText)
        .field("list", &FolderBrowser::list)
        .field("entryTemplate", &FolderBrowser::entryTemplate)
        .op("Up", &FolderBrowser::Up)
        .op("NextPage", &FolderBrowser::NextPage)
        .op("PreviousPage", &FolderBrowser::PreviousPage)
        .op("Select", &FolderBrowser::Select)
        .op("Cancel", &FolderBrowser::Cancel);
}
ENGINE_REGISTER(FolderBrowser);

}  // namespace game
