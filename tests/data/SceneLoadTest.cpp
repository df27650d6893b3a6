// Loading scenes and templates from JSON: fields and references in place before Awake,
// template overrides, errors that name file, object and field while the running scene
// stays as it was.
#include <gtest/gtest.h>

#include "Probes.h"
#include "support/TempDir.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace data_tests;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// Gives each test a data folder of its own and a world to load into. The folder is declared before
// the world, so it is destroyed after it and the files outlast everything that was loaded from
// them.
class SceneLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The counters are static and outlive a test, so exact counts such as one load or no
        // destroys hold only from a fresh zero.
        ResetProbeCounters();
        // Arena is listed here, but its file is written only by the SceneLoadErrors test, once for
        // each bad scene.
        dir.Write("build.json", R"({ "format": 1, "scenes": ["Arena"] })");
        // A crate with a lid whose probe points back at the crate's own probe.
        dir.Write("templates/props/Crate.json", R"({ "format": 1, "objects": [
            { "id": "crate", "name": "Crate", "tag": "Breakable", "position": [0, 5, 0],
              "components": [ { "type": "DataProbe", "health": 3, "label": "crate" } ],
              "children": [ { "id": "lid", "name": "Lid",
                  "components": [ { "type": "DataProbe", "label": "lid",
                                    "peer": { "ref": "crate" }, "target": { "ref": "crate" } } ] } ] } ] })");
        dir.Write("probe.txt", "probe data");
        // Tests also write templates after this call, such as Nest and Loop, and rely on a
        // template being read when it is first asked for.
        DataLibrary::Get().SetRoot(dir.path());
    }
    GameObject* Find(const std::string& name) { return GameObject::Find(name); }

    TempDir dir;
    TestWorld world;
};

// Object a refers to b, which comes later in the list. Its Awake can copy b's label only if every
// object is built and every field and reference is set before the first Awake runs, so loading has
// to build, then link, then wake.
TEST_F(SceneLoad, EveryKindOfFieldIsInPlaceBeforeAwakeEvenForForwardReferences) {
    Scene* s = world.LoadScene(R"({ "format": 1, "objects": [
        { "id": "a", "name": "A", "tag": "Enemy", "layer": 10, "position": [1, 2, 3], "rotation": [0, 90, 0],
          "scale": [2, 2, 2],
          "components": [ { "type": "DataProbe", "health": 7, "speed": 2.5, "armed": true, "label": "first",
              "mode": 2, "offset": [1, 0, -1], "turn": [0, 180, 0], "tint": [1, 0.5, 0],
              "mask": [8, 24], "peer": { "ref": "b" }, "target": { "ref": "b" },
              "rooms": [ { "ref": "b" }, null ], "steps": [3, 1, 2], "asset": "probe.txt",
              "onFire": [ { "ref": "b", "op": "Hit", "arg": 4 } ] } ] },
        { "id": "b", "name": "B", "components": [ { "type": "DataProbe", "label": "second" } ] } ] })");
    ASSERT_NE(s, nullptr);
    auto* a = Find("A")->GetComponent<DataProbe>();
    auto* b = Find("B")->GetComponent<DataProbe>();
    // This copy was taken inside Awake. Had the reference or b's label arrived later, it would be
    // empty even though a->peer looks right by now.
    EXPECT_EQ(a->peerLabelInAwake, "second");
    // The field's default is 1 and the record starts at -1, so 7 shows both that Awake ran and
    // that the JSON value came first.
    EXPECT_EQ(a->healthInAwake, 7);
    EXPECT_EQ(a->speed, 2.5f);
    EXPECT_TRUE(a->armed);
    // The JSON gives an enum by its number, and 2 is Flee.
    EXPECT_EQ(a->mode, ProbeMode::Flee);
    EXPECT_EQ(a->offset, Vector3(1, 0, -1));
    EXPECT_EQ(a->turn, Quaternion::Euler(0, 180, 0));
    // The JSON lists three channels, and alpha is filled in as 1.
    EXPECT_EQ(a->tint, Color(1, 0.5f, 0, 1));
    // The JSON lists layer numbers, not a ready-made bit value: [8, 24] sets bits 8 and 24, which
    // gives 256 + 16777216 = 16777472.
    EXPECT_EQ(a->mask.value, (1 << 8) | (1 << 24));
    EXPECT_EQ(a->target.get(), b->gameObject());
    // A null entry keeps its place in the list, so there are two rooms and the second is empty.
    ASSERT_EQ(a->rooms.size(), 2u);
    EXPECT_EQ(a->rooms[0].get(), b->gameObject());
    EXPECT_EQ(a->rooms[1].get(), nullptr);
    EXPECT_EQ(a->steps, (std::vector<int>{3, 1, 2}));
    ASSERT_TRUE(a->asset);
    EXPECT_EQ(a->asset->text, "probe data");
    // The asset is named after its file, without the extension.
    EXPECT_EQ(a->asset->assetName, "probe");
    // Fire invokes onFire, whose one entry calls Hit on b with the argument 4, so b's hits go from
    // 0 to 4. This covers the target, the operation's name and its argument together.
    a->Fire();
    EXPECT_EQ(b->hits, 4);

    GameObject* go = a->gameObject();
    EXPECT_EQ(go->tag(), "Enemy");
    EXPECT_EQ(go->layer(), 10);
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(go->transform()->rotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(go->scene(), s);
    EXPECT_EQ(SceneManager::Get().GetActiveScene(), s);
}

TEST_F(SceneLoad, ChildrenKeepLocalPlacementAndInactiveObjectsStayAsleep) {
    ASSERT_TRUE(world.LoadScene(R"({ "format": 1, "objects": [
        { "name": "Room", "position": [10, 0, 0], "rotation": [0, 90, 0],
          "children": [ { "name": "Lamp", "position": [0, 0, 2] },
                        { "name": "Hidden", "active": false,
                          "components": [ { "type": "DataProbe" } ] } ] } ] })"));
    GameObject* room = Find("Room");
    Transform* lamp = room->transform()->Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->localPosition(), Vector3(0, 0, 2));
    // A turn of 90 degrees about y takes the lamp's local (0, 0, 2) to (2, 0, 0), and adding the
    // room's (10, 0, 0) gives (12, 0, 0). The rotation leaves small float errors, hence a distance
    // check instead of equality.
    EXPECT_LT(Vector3::Distance(lamp->position(), Vector3(12, 0, 0)), 1e-4f);
    GameObject* hidden = room->transform()->Find("Hidden")->gameObject();
    EXPECT_FALSE(hidden->GetComponent<DataProbe>()->awoken);
    // Awake was put off, not skipped: it runs within this call, with no frame stepped in between.
    hidden->SetActive(true);
    EXPECT_TRUE(hidden->GetComponent<DataProbe>()->awoken);
}

TEST_F(SceneLoad, TemplateInstancesTakeOverridesAndTheirInnerReferencesPointInsideTheCopy) {
    // The keys under "set" are paths from the instance's root: "DataProbe" is the component on the
    // crate itself, and "Lid/DataProbe" the one on its child. The two instances override different
    // things, so a value leaking from one to the other would show.
    ASSERT_TRUE(world.LoadScene(R"({ "format": 1, "objects": [
        { "template": "props/Crate", "id": "c1", "position": [3, 0, 0],
          "set": { "DataProbe": { "health": 5 }, "Lid/DataProbe": { "label": "lid one" } } },
        { "template": "props/Crate", "id": "c2", "name": "Other Crate", "set": { "DataProbe": { "enabled": false } } },
        { "name": "Watcher", "components": [ { "type": "DataProbe", "target": { "ref": "c2" } } ] } ] })"));
    // The first instance gives no name and keeps the template's, while the second is renamed, so
    // each can be found by name.
    GameObject* c1 = Find("Crate");
    GameObject* c2 = Find("Other Crate");
    ASSERT_TRUE(c1 && c2);
    EXPECT_EQ(c1->tag(), "Breakable");
    EXPECT_EQ(c1->transform()->position(), Vector3(3, 0, 0));
    EXPECT_EQ(c2->transform()->position(), Vector3(0, 5, 0));  // the template's own placement
    auto* probe1 = c1->GetComponent<DataProbe>();
    // The template says 3 and the scene says 5. Seeing 5 in Awake means overrides are applied
    // before the copy wakes, not patched in afterwards.
    EXPECT_EQ(probe1->healthInAwake, 5);
    // This instance overrides only "enabled", so health stays at the template's 3, neither the
    // class default of 1 nor the other instance's 5.
    EXPECT_EQ(c2->GetComponent<DataProbe>()->health, 3);
    EXPECT_FALSE(c2->GetComponent<DataProbe>()->enabled());
    EXPECT_TRUE(probe1->enabled());

    auto* lid1 = c1->transform()->Find("Lid")->gameObject()->GetComponent<DataProbe>();
    EXPECT_EQ(lid1->label, "lid one");
    // The lid names its peer by the id "crate" from the template file. In each copy that id has to
    // lead to the copy's own crate; otherwise the lid would point at the dormant template or at
    // the other instance.
    EXPECT_EQ(lid1->peer.get(), probe1);
    EXPECT_EQ(lid1->target.get(), c1);
    // The crate's label was not overridden, so the lid's Awake saw the template's text through a
    // reference already moved to the copy.
    EXPECT_EQ(lid1->peerLabelInAwake, "crate");
    // From outside, an instance is known by the id the scene gives it, and that id stands for the
    // root of the copy.
    EXPECT_EQ(Find("Watcher")->GetComponent<DataProbe>()->target.get(), c2);

    // The template itself is untouched and dormant.
    GameObject* tpl = Resources::LoadTemplate("props/Crate");
    ASSERT_NE(tpl, nullptr);
    EXPECT_TRUE(tpl->dormant());
    // Still 3 after an instance was loaded with 5, so overrides are written to the copy and not to
    // the template that later instances are made from.
    EXPECT_EQ(tpl->GetComponent<DataProbe>()->health, 3);
    EXPECT_FALSE(tpl->GetComponent<DataProbe>()->awoken);
}

// A { "template": ... } value in a field refers to the template object itself, kept asleep as a
// source for copies, whereas a "template" entry in the object list places a live copy in the
// scene.
TEST_F(SceneLoad, TemplateFieldsPointAtDormantTemplatesThatInstantiateCopies) {
    dir.Write("templates/Nest.json", R"({ "format": 1, "objects": [
        { "name": "Nest", "components": [ { "type": "DataSpawner", "prefab": { "template": "Nest" },
                                            "probePrefab": { "template": "props/Crate" } } ] } ] })");
    ASSERT_TRUE(world.LoadScene(R"({ "format": 1, "objects": [ { "template": "Nest" } ] })"));
    auto* spawner = Find("Nest")->GetComponent<DataSpawner>();
    ASSERT_TRUE(spawner->prefab && spawner->probePrefab);
    // A template may point at itself; like any inner reference, a copy's points at the copy.
    GameObject* nest = Resources::LoadTemplate("Nest");
    EXPECT_EQ(nest->GetComponent<DataSpawner>()->prefab.get(), nest);
    EXPECT_EQ(spawner->prefab.get(), spawner->gameObject());
    // The crate is a different template from Nest, so copying Nest does not copy it: the reference
    // still leads to the shared dormant crate.
    EXPECT_TRUE(spawner->probePrefab->gameObject()->dormant());
    EXPECT_EQ(spawner->probePrefab->label, "crate");
    EXPECT_FALSE(spawner->probePrefab->awoken);

    // Only the difference counts, since other probes may have woken before this point.
    int before = DataProbe::awakeCount;
    // Given a component, Instantiate copies the whole object it sits on, children included, and
    // returns the matching component of the copy.
    DataProbe* copy = Instantiate(spawner->probePrefab.get(), Vector3(0, 0, 9), Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    // A copy made at run time gets "(Clone)" after its name, unlike an instance placed by a scene
    // file, which keeps the plain template name.
    EXPECT_EQ(copy->gameObject()->name(), "Crate(Clone)");
    EXPECT_TRUE(copy->awoken);
    EXPECT_EQ(DataProbe::awakeCount, before + 2);  // the crate and its lid
}

// One broken scene file: the JSON to load and the texts its errors must contain. The "what" text
// labels failures and also becomes the test's name, so it has to stay unique after the conversion
// at the end of the list.
struct BadScene {
    const char* what;
    const char* json;
    std::vector<const char*> mentions;  // beside the file name
};

class SceneLoadErrors : public SceneLoad, public ::testing::WithParamInterface<BadScene> {};

// Loads a healthy scene, then a broken one over it. A failed load must return null, log what is
// wrong and where, and leave no trace: same active scene, same objects, no hooks run.
TEST_P(SceneLoadErrors, AreReportedWithFileObjectAndFieldAndTheRunningSceneStays) {
    ASSERT_TRUE(world.LoadScene(R"({ "format": 1, "objects": [
        { "name": "Survivor", "components": [ { "type": "DataProbe", "label": "alive" } ] } ] })", "Before"));
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> survivor = Find("Survivor");
    // Survivor's own probe has already woken, so the check below compares with this count instead
    // of zero.
    int awakeBefore = DataProbe::awakeCount;
    dir.Write("scenes/Arena.json", GetParam().json);

    LogCapture log;
    EXPECT_EQ(SceneManager::Get().LoadSceneNow("Arena"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/Arena.json")) << GetParam().what;
    // Each text is looked for by itself, so a case can ask for several errors from one load: the
    // float case expects both DataProbe.speed and DataProbe.offset, so loading must not stop at
    // the first bad field.
    for (const char* m : GetParam().mentions) EXPECT_TRUE(log.Contains(LogLevel::Error, m)) << GetParam().what << ": " << m;

    EXPECT_EQ(SceneManager::Get().activeSceneName(), "Before");
    EXPECT_EQ(SceneManager::Get().sceneCount(), 1);
    EXPECT_TRUE(survivor);
    EXPECT_EQ(Find("Survivor"), survivor.get());
    EXPECT_EQ(DataProbe::awakeCount, awakeBefore);  // nothing of the broken scene woke
    // Covers both sides: Survivor was not destroyed, and discarding the half-built scene ran no
    // OnDestroy on probes that never woke.
    EXPECT_EQ(DataProbe::destroyCount, 0);
    // A frame passes before the last check, so anything left waiting for the end of the frame
    // would show up. "Good" is the valid object in the case where an error follows good objects.
    world.Step();
    EXPECT_EQ(GameObject::Find("Good"), nullptr);
}

// Ids are expected in quotes, as in "\"p\"", so that a single letter cannot match by chance inside
// another word. An object without an id is named by its name and its place in the list,
// objects[0]. The value 1e39 is a valid double but lies beyond the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoadErrors,
    ::testing::Values(
        BadScene{"unknown type", R"({ "format": 1, "objects": [ { "id": "door1", "components": [ { "type": "Dorr" } ] } ] })",
                 {"\"door1\"", "Dorr"}},
        BadScene{"unknown field", R"({ "format": 1, "objects": [ { "id": "p", "components": [ { "type": "DataProbe", "helth": 2 } ] } ] })",
                 {"\"p\"", "DataProbe.helth"}},
        BadScene{"wrong kind", R"({ "format": 1, "objects": [ { "id": "p", "components": [ { "type": "DataProbe", "health": "lots" } ] } ] })",
                 {"\"p\"", "DataProbe.health", "whole number"}},
        BadScene{"number too large for a float", R"({ "format": 1, "objects": [ { "id": "p", "components": [ { "type": "DataProbe", "speed": 1e39, "offset": [0, 1e300, 0] } ] } ] })",
                 {"\"p\"", "DataProbe.speed", "DataProbe.offset", "too large"}},
        BadScene{"fraction in a whole-number field", R"({ "format": 1, "objects": [ { "id": "p", "components": [ { "type": "DataProbe", "health": 2.5 } ] } ] })",
                 {"DataProbe.health"}},
        BadScene{"dangling reference", R"({ "format": 1, "objects": [ { "id": "p", "components": [ { "type": "DataProbe", "rooms": [ { "ref": "room9" } ] } ] } ] })",
                 {"\"p\"", "DataProbe.rooms", "room9"}},
        BadScene{"component reference to an object without it", R"({ "format": 1, "objects": [ { "id": "p", "components": [ { "type": "DataProbe", "peer": { "ref": "bare" } } ] }, { "id": "bare" } ] })",
                 {"\"p\"", "DataProbe.peer", "DataProbe"}},
        BadScene{"missing template", R"({ "format": 1, "objects": [ { "id": "z1", "template": "enemies/Nobody" } ] })",
                 {"\"z1\"", "template", "templates/enemies/Nobody.json"}},
        BadScene{"override of a missing component", R"({ "format": 1, "objects": [ { "id": "c", "template": "props/Crate", "set": { "DataSpawner": { "prefab": null } } } ] })",
                 {"\"c\"", "set.DataSpawner"}},
        BadScene{"override of an unknown field", R"({ "format": 1, "objects": [ { "id": "c", "template": "props/Crate", "set": { "DataProbe": { "hp": 1 } } } ] })",
                 {"\"c\"", "set.DataProbe.hp"}},
        BadScene{"template path leaving the data folder", R"({ "format": 1, "objects": [ { "id": "c", "template": "../../etc/passwd" } ] })",
                 {"\"c\"", "not a template name"}},
        BadScene{"asset path leaving the data folder", R"({ "format": 1, "objects": [ { "id": "p", "components": [ { "type": "DataProbe", "asset": "../probe.txt" } ] } ] })",
                 {"\"p\"", "DataProbe.asset", "not a path under the data folder"}},
        BadScene{"duplicate id", R"({ "format": 1, "objects": [ { "id": "x" }, { "id": "x" } ] })", {"\"x\"", "id"}},
        BadScene{"layer out of range", R"({ "format": 1, "objects": [ { "id": "x", "layer": 40 } ] })", {"\"x\"", "layer"}},
        BadScene{"callback to a missing operation", R"({ "format": 1, "objects": [ { "id": "p", "components": [ { "type": "DataProbe", "onFire": [ { "ref": "p", "op": "Explode" } ] } ] } ] })",
                 {"\"p\"", "DataProbe.onFire", "Explode"}},
        BadScene{"asset type without a file", R"({ "format": 1, "objects": [ { "id": "p", "components": [ { "type": "DataProbe", "asset": "missing.txt" } ] } ] })",
                 {"\"p\"", "DataProbe.asset", "missing.txt"}},
        BadScene{"object without an id", R"({ "format": 1, "objects": [ { "name": "Nameless", "components": [ { "type": "DataProbe", "speed": true } ] } ] })",
                 {"Nameless", "objects[0]", "DataProbe.speed"}},
        BadScene{"error after good objects", R"({ "format": 1, "objects": [ { "id": "good", "name": "Good", "components": [ { "type": "DataProbe" } ] }, { "id": "bad", "colour": 1 } ] })",
                 {"\"bad\"", "colour"}},
        BadScene{"not JSON", R"({ "format": 1, "objects": [ )", {"not valid JSON"}},
        BadScene{"no format", R"({ "objects": [] })", {"format"}}),
    [](const ::testing::TestParamInfo<BadScene>& p) {
        std::string n;
        // GoogleTest accepts only letters, digits and underscores here, so "not JSON" becomes
        // "not_JSON". The cast is needed because isalnum is undefined for negative char values.
        for (const char* c = p.param.what; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

TEST_F(SceneLoad, ATemplateThatContainsItselfFailsWithoutLooping) {
    // Loop places itself as its own child, so expanding it without a check would never end.
    dir.Write("templates/Loop.json", R"({ "format": 1, "objects": [
        { "name": "Loop", "children": [ { "template": "Loop" } ] } ] })");
    LogCapture log;
    EXPECT_EQ(world.LoadScene(R"({ "format": 1, "objects": [ { "id": "l", "template": "Loop" } ] })"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "contains an instance of itself"));
    // Templates are built in a scene of their own. No other template is loaded in this test, so
    // any root found there would be a leftover of the failed Loop.
    EXPECT_EQ(Engine::current().templateScene()->rootCount(), 0);  // nothing half-built stays
}

TEST_F(SceneLoad, AnAssetIsLoadedOnceAndShared) {
    ASSERT_TRUE(world.LoadScene(R"({ "format": 1, "objects": [
        { "name": "A", "components": [ { "type": "DataProbe", "asset": "probe.txt" } ] },
        { "name": "B", "components": [ { "type": "DataProbe", "asset": "probe.txt" } ] } ] })"));
    // Two fields name the same file, but the loader ran once. The exact count relies on the reset
    // in SetUp.
    EXPECT_EQ(ProbeAsset::loads, 1);
    // Compares the shared pointers, not the text: both probes must hold the very same object.
    EXPECT_EQ(Find("A")->GetComponent<DataProbe>()->asset, Find("B")->GetComponent<DataProbe>()->asset);
    // A load from code shares the cache with the fields in scene files, so it returns that same
    // object as well.
    EXPECT_EQ(Resources::Load<ProbeAsset>("probe.txt"), Find("A")->GetComponent<DataProbe>()->asset);
}

}  // namespace
