// The sandbox arm's input, spawn, delete and boss-bar modes, and the spawn menu's sections.
#include "customlevels/DebugArm.h"

#include "combat/GoreZone.h"
#include "customlevels/BuildingUtilities.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "enemies/EnemyBody.h"
#include "enemies/EnemyIdentifier.h"
#include "player/CameraController.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "progress/hud/BossHealthBar.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kSpawnLift = 0.75f;   // along the hit normal, so the spawn stands clear of the surface
constexpr float kHandClosed = 0.85f;  // seconds the holder hides after a jab
// Seconds an unused kGotoIdle trigger may stay set before ResetIdle clears it.
constexpr float kIdleReset = 0.1f;
constexpr int kMenuRootUp = 3;        // the menu and camera sit under the object three levels above
constexpr const char* kGoreZoneName = "Debug Gore Zone";
// kHolding and kHoldingState differ only in case and are set apart from each other: OnEnable sets
// the first, SetUseState the second. Keep each spelled as it stands.
constexpr const char* kHolding = "Holding";
constexpr const char* kHoldingState = "holding";
constexpr const char* kPunch = "Punch";
constexpr const char* kGotoIdle = "gotoidle";
constexpr const char* kBaseColor = "_BaseColor";
// The menu has no layout of its own: sections stack down from the template, buttons run
// across the section's grid, centred (canvas units).
constexpr float kSectionGap = 20;
constexpr float kButtonGap = 10;

// Free means unlocked and visible, for clicking in the menu; otherwise the pointer is locked and
// hidden so the mouse can steer the view.
void Cursor(bool free) {
    Screen::SetCursorLockState(free ? CursorLockMode::None : CursorLockMode::Locked);
    Screen::SetCursorVisible(free);
}

// The body's health for the kinds whose body carries it; the rest get an empty bar.
float BodyHealth(EnemyIdentifier* eid) {
    switch (eid->type) {
    case EnemyType::Zombie:
    case EnemyType::Spider:
    case EnemyType::Machine:
    case EnemyType::Statue:
    case EnemyType::Drone:
        // A listed kind with no body also yields 0, so the caller needs no null check.
        if (EnemyBody* body = eid->Body()) return body->health;
        return 0;
    default: return 0;
    }
}
}  // namespace

// ---- catalogue ----

void SpawnableObject::Describe(Schema<SpawnableObject>& s) {
    // The strings are the names the data uses, so they stay as spelled even if a member is
    // renamed.
    s.field("objectName", &SpawnableObject::objectName)
        .field("entiton", &SpawnableObject::entiton)
        .field("preview", &SpawnableObject::preview)
        .field("gridIcon", &SpawnableObject::gridIcon)
        .field("backgroundColor", &SpawnableObject::backgroundColor);
}

void SpawnableObjectsDatabase::Awake() { Fill(); }

void SpawnableObjectsDatabase::Fill() {
    // Each list is judged on its own: if level data gave enemies but no objects, only the objects
    // are collected. The test for a non-empty list also keeps a second Fill from adding the same
    // entries twice. Order follows the children, and a child without a SpawnableObject is passed
    // over.
    auto collect = [this](const char* childName, std::vector<Ref<SpawnableObject>>& list) {
        if (!list.empty()) return;
        Transform* group = transform()->Find(childName);
        if (!group) return;
        for (int i = 0; i < group->childCount(); ++i)
            if (auto* entry = group->GetChild(i)->gameObject()->GetComponent<SpawnableObject>()) list.emplace_back(entry);
    };
    collect("Enemies", enemies);
    collect("Objects", objects);
    collect("Debug", debug);
}

void SpawnableObjectsDatabase::Describe(Schema<SpawnableObjectsDatabase>& s) {
    s.field("enemies", &SpawnableObjectsDatabase::enemies)
        .field("objects", &SpawnableObjectsDatabase::objects)
        .field("debug", &SpawnableObjectsDatabase::debug);
}

void SpawnMenuSectionReference::Describe(Schema<SpawnMenuSectionReference>& s) {
    s.field("sectionName", &SpawnMenuSectionReference::sectionName)
        .field("grid", &SpawnMenuSectionReference::grid)
        .field("button", &SpawnMenuSectionReference::button)
        .field("buttonBackgroundImage", &SpawnMenuSectionReference::buttonBackgroundImage)
        .field("buttonForegroundImage", &SpawnMenuSectionReference::buttonForegroundImage);
}

// ---- menu ----

void SpawnMenu::Awake() {
    // Sections are copies added beside the template, so a second build would double them; built_
    // prevents that.
    if (built_ || !sectionReference) return;
    built_ = true;
    if (objects) {
        // Filled here as well, because the catalogue's own Awake may not have run before the
        // menu's. Fill leaves lists that already have entries alone.
        objects->Fill();
        BuildSection("ENEMIES", objects->enemies);
        BuildSection("ITEMS", objects->objects);
    }
    // The template is hidden only after the copies are made; BuildSection switches each copy on
    // itself.
    sectionReference->gameObject()->SetActive(false);
}

// Makes one titled row of buttons from a copy of the section template. An empty list still gives a
// section with its title, only without buttons.
void SpawnMenu::BuildSection(const std::string& name, const std::vector<Ref<SpawnableObject>>& entries) {
    SpawnMenuSectionReference* tmpl = sectionReference.get();
    GameObject* section = Instantiate(tmpl->gameObject(), tmpl->transform()->parent(), false);
    section->SetActive(true);
    // Moves the copy down by its place in the stack. With a height of 200 and a gap of 20, the
    // first section stays at the template's height, the second sits 220 lower and the third 440
    // lower.
    if (auto* rt = section->GetComponent<RectTransform>())
        rt->anchoredPosition.y -= static_cast<float>(sections_++) * (rt->sizeDelta.y + kSectionGap);
    auto* ref = section->GetComponent<SpawnMenuSectionReference>();
    if (!ref) return;
    if (ref->sectionName) ref->sectionName->text = name;
    if (!ref->button || !ref->grid) return;
    const float count = static_cast<float>(entries.size());
    float index = 0;
    for (const Ref<SpawnableObject>& entry : entries) {
        if (!entry) continue;
        // Colour and icon are set through the section's own reference and the button is cloned
        // afterwards, so the clone takes them along. Cloning first would give each button the look
        // of the entry before it.
        if (ref->buttonBackgroundImage) ref->buttonBackgroundImage->color = entry->backgroundColor;
        if (ref->buttonForegroundImage) ref->buttonForegroundImage->sprite = entry->gridIcon;
        GameObject* b = Instantiate(ref->button->gameObject(), ref->grid->transform(), false);
        b->SetActive(true);
        b->SetName(entry->objectName);
        // Spreads the buttons evenly around the template's position. Three entries with a width of
        // 80 and a gap of 10 get offsets of -90, 0 and 90; two get -45 and 45.
        if (auto* rt = b->GetComponent<RectTransform>())
            rt->anchoredPosition.x += (index - (count - 1) / 2) * (rt->sizeDelta.x + kButtonGap);
        ++index;
        // The listener outlives this loop, so it holds its own Refs instead of the loop's
        // reference into the list. A click after the menu or the entry is gone does nothing.
        Ref<SpawnMenu> self(this);
        Ref<SpawnableObject> record = entry;
        if (auto* button = b->GetComponent<Button>())
            button->AddListener([self, record] {
                if (self && record) self->SelectObject(record.get());
            });
    }
    // Hidden last, since the loop clones it; the clones were switched on one by one.
    ref->button->gameObject()->SetActive(false);
}

// Hands the choice to the arm, which also closes this menu. DebugArm::Awake sets the arm link.
void SpawnMenu::SelectObject(SpawnableObject* obj) {
    if (arm) arm->PreviewObject(obj);
}

void SpawnMenu::Describe(Schema<SpawnMenu>& s) {
    s.field("sectionReference", &SpawnMenu::sectionReference)
        .field("objects", &SpawnMenu::objects)
        .field("arm", &SpawnMenu::arm);
}

// ---- arm ----

void DebugArm::Awake() {
    // Climbs at most kMenuRootUp parents and stops early at the top of the hierarchy, so a
    // shallower rig searches from its topmost object.
    Transform* root = transform();
    for (int i = 0; i < kMenuRootUp && root->parent(); ++i) root = root->parent();
    // Inactive objects are searched too, since the menu may be closed when the arm wakes.
    // References already set by level data are kept.
    if (!menu) menu = root->gameObject()->GetComponentInChildren<SpawnMenu>(true);
    if (menu) menu->arm = this;
    if (!cameraCtrl) cameraCtrl = root->gameObject()->GetComponentInChildren<CameraController>(true);
    // The gun control is looked for in the whole world, not just under the root; Update tries
    // again while there is none.
    if (!gunCtrl) gunCtrl = FindObjectOfType<GunControl>(true);
}

void DebugArm::OnEnable() {
    if (armAnimator) armAnimator->SetBool(kHolding, true);
    // Shown again whatever an earlier jab left, so the arm does not come back with an empty hand.
    if (holder) holder->gameObject()->SetActive(true);
}

void DebugArm::Update() {
    if (!gunCtrl) gunCtrl = FindObjectOfType<GunControl>(true);
    // A rig kept beside the player rather than in its view model looks to the main camera.
    if (!cameraCtrl)
        if (GameObject* cam = GameObject::FindWithTag(tag::MainCamera)) cameraCtrl = cam->GetComponent<CameraController>();
    // The missing references above are looked up even while paused or not useable; input is read
    // only past this line.
    if (Time::timeScale == 0 || !useable) return;
    const bool menuOpen = menu && menu->gameObject()->activeSelf();
    // F needs a picked entry in each mode, DELETE included, and is ignored while the menu is open.
    if (NewInput::GetKeyDown(key::F) && !menuOpen && currentObject) Use();
    if (NewInput::GetButtonDown("Fire1")) OpenMenu();
    if (NewInput::GetButtonDown("Fire2")) StepMode();
}

void DebugArm::Use() {
    // Drops a ShowHolder still pending from the last jab, so the hand stays closed for the full
    // time after the newest one. With jabs at 0 s and 0.5 s the holder returns at 1.35 s, not at
    // 0.85 s.
    CancelInvoke();
    StopAllCoroutines();
    if (holder) {
        holder->gameObject()->SetActive(false);
        Invoke("ShowHolder", kHandClosed);
    }
    if (jabSound) jabSound->Play();
    if (armAnimator) armAnimator->SetTrigger(kPunch);

    // Aim comes from the main camera, not from the arm. The jab above has already played, so a
    // miss still shows the gesture but changes nothing in the level.
    GameObject* cam = GameObject::FindWithTag(tag::MainCamera);
    if (!cam) return;
    RaycastHit hit;
    if (!Physics::Raycast(cam->transform()->position(), cam->transform()->forward(), hit, kReach, raycastLayers)) return;
    switch (mode) {
    case DebugArmMode::SPAWN: SpawnAt(hit.point, hit.normal, false); break;
    case DebugArmMode::DELETE: Delete(hit.collider.get()); break;
    case DebugArmMode::ADD_BOSS_BAR: SpawnAt(hit.point, hit.normal, true); break;
    }
}

void DebugArm::SpawnAt(Vector3 point, Vector3 normal, bool withBossBar) {
    GameObject* tmpl = currentObject ? currentObject->entiton.get() : nullptr;
    if (!tmpl) return;
    // Spawned copies go under the gore zone's object, which GetGoreZone creates when there is
    // none.
    Transform* container = GetGoreZone()->transform();
    const Vector3 at = point + normal * kSpawnLift;
    if (!withBossBar) {
        Instantiate(tmpl, at, Quaternion::identity(), container);
        return;
    }
    // The copy starts inactive so its bar has its fields before anything of it wakes.
    const bool wasActive = tmpl->activeSelf();
    // Cloning an active template would wake the copy at once. The template's own state is put back
    // right after the copy, so later spawns are not affected.
    tmpl->SetActive(false);
    GameObject* copy = Instantiate(tmpl, at, Quaternion::identity(), container);
    tmpl->SetActive(wasActive);
    EnemyIdentifier* eid = copy->GetComponent<EnemyIdentifier>();
    // Some prefabs keep the identifier on a child, and the copy is still inactive, so the search
    // must include inactive objects. Without an identifier the copy is spawned with no bar.
    if (!eid) eid = copy->GetComponentInChildren<EnemyIdentifier>(true);
    if (eid) {
        auto* bar = eid->gameObject()->AddComponent<AutoBossHealthBar>();
        bar->name = eid->gameObject()->name();
        // A single health layer as large as the body's health; a kind BodyHealth does not cover
        // gets 0.
        bar->hl = {HealthLayer{BodyHealth(eid)}};
        bar->eid = eid;
    }
    copy->SetActive(true);
}

// An enemy goes whole; a prop only when the hit collider's own object or a child is snapped.
void DebugArm::Delete(Collider* hit) {
    if (!hit) return;
    GameObject* go = hit->gameObject();
    // Searches upward, as the collider hit may be a limb below the object that holds the
    // identifier.
    if (EnemyIdentifier* eid = go->GetComponentInParent<EnemyIdentifier>(true)) Destroy(eid->gameObject());
    if (go->GetComponentInChildren<SnapToGrid>(true)) Destroy(go);
}

// Looking around and the guns are switched off while the pointer is free, so a click in the menu
// neither turns the view nor fires. PreviewObject undoes all of this.
void DebugArm::OpenMenu() {
    ShowMenu(true);
    if (cameraCtrl) cameraCtrl->SetEnabled(false);
    if (gunCtrl) gunCtrl->SetEnabled(false);
    Cursor(true);
}

void DebugArm::StepMode() {
    // Runs 0, 1, 2 and back to 0: from ADD_BOSS_BAR, (2 + 1) % 3 gives SPAWN. The 3 is the number
    // of DebugArmMode values and must change with them.
    mode = static_cast<DebugArmMode>((static_cast<int>(mode) + 1) % 3);
    const Color tint = mode == DebugArmMode::SPAWN ? spawn : mode == DebugArmMode::DELETE ? delete_ : bossbar;
    if (arm)
        if (auto m = arm->material()) m->SetColor(kBaseColor, tint);
}

void DebugArm::ShowMenu(bool on) {
    if (menu) menu->gameObject()->SetActive(on);
}

// Takes the menu's choice and gives control back to the player. A null obj clears the current
// entry and empties the hand; an entry without a preview also empties the hand but can still be
// spawned.
void DebugArm::PreviewObject(SpawnableObject* obj) {
    if (selectSound) selectSound->Play();
    currentObject = obj;
    GameObject* preview = nullptr;
    if (obj && obj->preview && holder) {
        preview = Instantiate(obj->preview.get(), holder.get(), false);
        preview->SetActive(true);
    }
    ShowMenu(false);
    Cursor(false);
    if (cameraCtrl) cameraCtrl->SetEnabled(true);
    if (gunCtrl) gunCtrl->SetEnabled(true);
    // The old preview is removed at once, so it does not linger in the hand beside the new one.
    if (currentPreview) DestroyImmediate(currentPreview.get());
    currentPreview = preview;
}

// Switching off blocks F and both fire buttons through the useable test in Update, and sends the
// animator to idle.
void DebugArm::SetUseState(bool state) {
    useable = state;
    if (armAnimator) armAnimator->SetBool(kHoldingState, state);
    if (state || !armAnimator) return;
    armAnimator->SetTrigger(kGotoIdle);
    armAnimator->SetBool(kHoldingState, false);
    // If the animator did not consume the trigger, it would stay set and could pull the arm to
    // idle later, so it is cleared after a moment.
    Invoke("ResetIdle", kIdleReset);
}

void DebugArm::ShowHolder() {
    if (holder) holder->gameObject()->SetActive(true);
}

void DebugArm::ResetIdle() {
    if (armAnimator) armAnimator->ResetTrigger(kGotoIdle);
}

GoreZone* DebugArm::GetGoreZone() {
    // A zone from level data is used if there is one; otherwise one is made on first need and kept
    // for later spawns. If it has been destroyed, the empty Ref leads to a new one.
    if (!goreZone) goreZone = GameObject::Create(kGoreZoneName)->AddComponent<GoreZone>();
    return goreZone.get();
}

// The ops "ShowHolder" and "ResetIdle" carry the same names that Use and SetUseState pass to
// Invoke, so rename them together. The field is "delete" in the data, but the member is delete_
// because delete is a C++ keyword.
void DebugArm::Describe(Schema<DebugArm>& s) {
    s.field("gunCtrl", &DebugArm::gunCtrl)
        .field("cameraCtrl", &DebugArm::cameraCtrl)
        .field("raycastLayers", &DebugArm::raycastLayers)
        .field("holder", &DebugArm::holder)
        .field("armAnimator", &DebugArm::armAnimator)
        .field("jabSound", &DebugArm::jabSound)
        .field("selectSound", &DebugArm::selectSound)
        .field("menu", &DebugArm::menu)
        .field("currentPreview", &DebugArm::currentPreview)
        .field("currentObject", &DebugArm::currentObject)
        .field("goreZone", &DebugArm::goreZone)
        .field("mode", &DebugArm::mode)
        .field("arm", &DebugArm::arm)
        .field("spawn", &DebugArm::spawn)
        .field("delete", &DebugArm::delete_)
        .field("bossbar", &DebugArm::bossbar)
        .field("useable", &DebugArm::useable)
        .op("SetUseState", &DebugArm::SetUseState)
        .op("ShowHolder", &DebugArm::ShowHolder)
        .op("ResetIdle", &DebugArm::ResetIdle);
}

ENGINE_REGISTER(SpawnableObject);
ENGINE_REGISTER(SpawnableObjectsDatabase);
ENGINE_REGISTER(SpawnMenuSectionReference);
ENGINE_REGISTER(SpawnMenu);
ENGINE_REGISTER(DebugArm);

}  // namespace game
