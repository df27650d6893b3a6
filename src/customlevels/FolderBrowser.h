// The in-game folder browser of the custom-level page, for where no desktop folder dialog
// exists (headless runs, phones, desktops without zenity or kdialog): it lists the folders
// of the current one as buttons, with up, select and cancel. FileBrowserLoader opens it and
// reads its answer.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace game {

// Places the index-th entry of a list below the ones before it, from the list's top.
void StackInList(engine::GameObject& entry, int index, float gap = 10);

class FolderBrowser : public engine::Behaviour {
public:
    enum class State { Idle, Open, Picked, Cancelled };

    engine::Ref<engine::Text> pathText;       // shows the folder being looked at
    engine::Ref<engine::GameObject> list;     // the folder buttons go under it
    engine::Ref<engine::Button> entryTemplate;  // one folder button, with a Text among its children

    void Open(const std::string& startDir);
    void Enter(const std::string& name);  // a folder of the current one
    void Up();
    // Folders past what the list holds are shown a page at a time.
    void NextPage();
    void PreviousPage();
    void Select();
    void Cancel();

    State state() const { return state_; }
    const std::string& current() const { return current_; }
    const std::vector<std::string>& folders() const { return folders_; }

    static void Describe(engine::Schema<FolderBrowser>& s);

private:
    void Show(const std::string& dir);
    void ShowPage();
    int rowsPerPage() const;
    State state_ = State::Idle;
    int first_ = 0;  // the first folder on the page
    std::string current_;
    std::vector<std::string> folders_;
    std::vector<engine::Ref<engine::GameObject>> buttons_;
};

}  // namespace game
