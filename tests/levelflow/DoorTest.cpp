// Doors: counted open requests, locks with their barrier, lights and sounds, sub-door
// locks, blockers, the occupancy rule between doors, rotating leaves, the final door, and
// the navigation obstacle a closed door cuts into the mesh.
#include <gtest/gtest.h>
#include "FlowWorld.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collision.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Occlusion.h"
#include "engine/render/Renderer.h"
#include "nav/NavTestSupport.h"
#include "world/BigDoor.h"
#include "world/Door.h"
#include "world/DoorController.h"
#include "world/DoorOpeners.h"
#include "world/FinalDoor.h"

using namespace engine;
using namespace game;

namespace {

// Exercises doors through the calls a level makes on them: requests to open and close, locks,
// controllers, blockers and the final door's opener. Open and Close change a door's state at once,
// while the leaf needs steps to travel, so checks on open or requests can follow a call directly
// and checks on position wait first. The fixture puts a sliding door and its controller side by
// side under a doorway object, so the door moves in the doorway's space. Big doors and the final
// door are assembled in their own tests.
constexpr float kOpenRise = 5;  // m the test's sliding doors rise to open

struct Doors : flow_test::FlowWorld {
    // A sliding door below its own doorway object, as level data places one.
    Door* MakeSlidingDoor(const char* name, Vector3 at = Vector3::zero()) {
        // The doorway carries the world position and the door sits at its local origin, so the
        // closed and open positions are the same wherever the doorway stands.
        GameObject* doorway = world.Make(std::string(name) + " Way", at);
        GameObject* go = world.Make(name);
        go->transform()->SetParent(doorway->transform(), false);
        auto* door = go->AddComponent<Door>();
        door->openPos = {0, kOpenRise, 0};
        // Fast for a 5 m rise, so the 0.3 s that the tests wait covers the whole slide.
        door->speed = 50;
        return door;
    }
    DoorController* AddController(Door* door, int type = DoorController::kOccupancy) {
        GameObject* go = world.Make("Controller");
        // The controller hangs on the doorway and not on the door, so it stays in place while the
        // door slides. The door must have a parent.
        go->transform()->SetParent(door->transform()->parent(), false);
        auto* dcon = go->AddComponent<DoorController>();
        dcon->type = type;
        return dcon;
    }
    // Both halves matter: a door on its way is neither closed nor opened, and the exact comparison
    // needs it to end precisely on its target.
    bool Closed(Door* door) { return door->inPos && door->transform()->localPosition() == door->closedPos; }
    bool Opened(Door* door) { return door->inPos && door->transform()->localPosition() == door->openPosRelative; }
};

TEST_F(Doors, OpenRequestsAreCountedAndOnlyTheLastReleaseCloses) {
    Door* door = MakeSlidingDoor("Door");
    AddController(door);
    world.Step();

    door->Open(false, false);
    door->Open(false, false);
    EXPECT_EQ(door->requests, 2);
    // This takes the count from 2 to 1, which must not move the door; the next release brings it
    // to 0 and shuts it.
    door->Close(false);
    world.StepSeconds(0.3f);
    EXPECT_TRUE(Opened(door)) << "one request still holds it";
    door->Close(false);
    world.StepSeconds(0.3f);
    EXPECT_TRUE(Closed(door));

    for (int k = 0; k < 3; ++k) door->Open(false, false);
    // An ordinary release would leave two of the three requests in place.
    door->Close(true);
    EXPECT_EQ(door->requests, 0) << "a forced close drops every request";
    EXPECT_FALSE(door->open);

    door->Open(false, true);
    EXPECT_EQ(door->requests, 0) << "a forced open past an active controller adds no request";
    EXPECT_TRUE(door->open);
    // The count is already 0 here, so closing cannot depend on there being a request to take away.
    door->Close(false);
    EXPECT_FALSE(door->open) << "and a single release still closes it";
}

TEST_F(Doors, ALockRaisesTheBarrierTurnsTheLightsRedAndClosesAnOpenDoor) {
    Door* door = MakeSlidingDoor("Door");
    GameObject* barrier = world.Make("Barrier");
    barrier->SetActive(false);
    door->noPass = barrier;
    GameObject* lockSound = world.Make("Lock Sound");
    lockSound->transform()->SetParent(door->transform(), false);
    auto* lockSource = lockSound->AddComponent<AudioSource>();
    // The source must not start by itself, or isPlaying would say nothing about the lock.
    lockSource->playOnAwake = false;
    lockSource->clip = Loop("Click.wav");
    GameObject* lights = world.Make("Lights");
    auto* renderer = lights->AddComponent<MeshRenderer>();
    auto material = Material::Create("Lit");
    material->SetColor("_EmissiveColor", Color(0, 1, 0, 1));
    renderer->SetSharedMaterial(material);
    door->lightsMeshRenderer = renderer;
    world.Step();

    door->Open(false, false);
    world.StepSeconds(0.3f);
    ASSERT_TRUE(Opened(door));
    door->Lock();
    EXPECT_TRUE(door->locked);
    EXPECT_TRUE(barrier->activeSelf());
    EXPECT_TRUE(lockSource->isPlaying());
    EXPECT_FLOAT_EQ(lockSource->pitch, 0.2f);
    // The colour is read from the renderer's property block and not from the shared material,
    // which was created green. Unlocking has to bring that green back.
    EXPECT_EQ(renderer->propertyBlock().GetColor("_EmissiveColor"), Color(1, 0, 0, 1));
    world.StepSeconds(0.3f);
    EXPECT_TRUE(Closed(door)) << "locking a door held by one request shuts it";

    door->Unlock();
    EXPECT_FALSE(barrier->activeSelf());
    EXPECT_FLOAT_EQ(lockSource->pitch, 0.5f);
    EXPECT_EQ(renderer->propertyBlock().GetColor("_EmissiveColor"), Color(0, 1, 0, 1));
    // The wait gives the door time to rise, so a reopening caused by the unlock would be seen.
    world.StepSeconds(0.3f);
    EXPECT_TRUE(Closed(door)) << "unlocking does not reopen it";
}

TEST_F(Doors, AControllerOpensForThePlayerButNotWhileItsDoorIsLocked) {
    Door* door = MakeSlidingDoor("Door");
    DoorController* dcon = AddController(door);
    world.Step();
    door->Lock();
    // The flag is set by hand in place of a body in the trigger. It stays true through the lock,
    // so the door opens after unlocking without the player entering again.
    dcon->playerIn = true;
    world.Step();
    EXPECT_FALSE(door->open) << "a locked door ignores its controller";
    door->Unlock();
    world.Step();
    EXPECT_TRUE(door->open);
    dcon->playerIn = false;
    world.Step();
    EXPECT_FALSE(door->open) << "leaving an occupancy controller closes it again";
}

TEST_F(Doors, ThePlayerOpeningADoorClosesOtherOccupancyDoorsLeftOpen) {
    Door* opened = MakeSlidingDoor("Left Open", {10, 0, 0});
    AddController(opened);
    Door* startOpen = MakeSlidingDoor("Started Open", {20, 0, 0});
    // Set before the first step, so that the door begins its life open. The door at x 10 is opened
    // by a request, and that difference decides which of them is closed.
    startOpen->startOpen = true;
    AddController(startOpen);
    Door* held = MakeSlidingDoor("Held By An Enemy", {30, 0, 0});
    DoorController* heldBy = AddController(held);
    Door* next = MakeSlidingDoor("Next", {40, 0, 0});
    world.Step();
    opened->Open(false, false);
    held->Open(true, false);
    // The controller is marked as occupied by an enemy and also lists a user, so the rule that
    // shuts doors left open has a reason to spare this one.
    heldBy->enemyIn = true;
    heldBy->doorUsers.emplace_back(world.Make("Machine"));
    world.StepSeconds(0.3f);

    next->Open(false, false);
    EXPECT_FALSE(opened->open);
    EXPECT_TRUE(startOpen->open) << "a door that started open and never closed stays";
    EXPECT_TRUE(held->open) << "a door an enemy holds stays";
}

TEST_F(Doors, ADoorWithTwoSubLocksOpensWithTheSecondAndForceClosesWhenOneShuts) {
    Door* outer = MakeSlidingDoor("Outer");
    DoorController* dcon = AddController(outer);
    Door* inner[2];
    for (int k = 0; k < 2; ++k) {
        GameObject* go = world.Make("Lock");
        go->transform()->SetParent(outer->transform(), false);
        go->AddComponent<DoorLock>();
        // Each lock object carries both a DoorLock and a Door of its own. Opening that inner door
        // is what counts towards the outer one.
        inner[k] = go->AddComponent<Door>();
        inner[k]->openPos = {0, 1, 0};
    }
    world.Step();
    EXPECT_FALSE(dcon->gameObject()->activeSelf()) << "its controllers wait for the locks";

    inner[0]->Open(false, true);
    EXPECT_FALSE(outer->open);
    // No step runs between these calls and the checks, so the outer door answers the second lock's
    // request and does not wait for the inner doors to finish moving.
    inner[1]->Open(false, true);
    EXPECT_TRUE(outer->open);
    EXPECT_TRUE(dcon->gameObject()->activeSelf());
    // One of the two locks shutting is enough: the outer door closes with its requests at 0,
    // although the other lock is still open.
    inner[0]->Close(true);
    EXPECT_FALSE(outer->open);
    EXPECT_EQ(outer->requests, 0);
    EXPECT_TRUE(dcon->gameObject()->activeSelf()) << "the controllers stay on";
}

TEST_F(Doors, DestroyingABlockerReopensTheDoorItShut) {
    Door* door = MakeSlidingDoor("Door");
    world.Step();
    door->Open(false, false);
    auto* blocker = world.MakeWith<DoorBlocker>("Blocker");
    // The contact is made by hand, with the door's object as the other side. That object gets its
    // Door tag before the blocker is told of the touch.
    Collision touch;
    touch.gameObject = door->gameObject();
    door->gameObject()->SetTag(tag::Door);
    blocker->OnCollisionEnter(touch);
    EXPECT_FALSE(door->open);
    // Destruction takes effect during the step, and the door reopens without any new request from
    // the test.
    Destroy(blocker->gameObject());
    world.Step();
    EXPECT_TRUE(door->open);
}

TEST_F(Doors, OpenersAndUnlockersActWhenSwitchedOn) {
    Door* door = MakeSlidingDoor("Door");
    world.Step();
    door->Lock();
    GameObject* go = world.Make("Unlocker");
    // The object is switched off before the component is added, so door and open are filled in by
    // the time it first wakes. Switching it on then acts at once, with no step needed.
    go->SetActive(false);
    auto* unlocker = go->AddComponent<DoorUnlocker>();
    unlocker->door = door;
    unlocker->open = true;
    go->SetActive(true);
    EXPECT_FALSE(door->locked);
    EXPECT_TRUE(door->open);
}

TEST_F(Doors, AClosedDoorCarvesItsDoorwayAndShutsItsPortalUntilItOpens) {
    // The mesh has to be there before the door, since a closed door works by cutting into it. The
    // path checked runs from z -5 to z 5, through the doorway at the origin.
    ASSERT_TRUE(Navigation::Get().Build(navtest::TwoRoomsWithDoorway()));
    auto pathStatus = [] {
        NavMeshPath path;
        NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path);
        return path.status;
    };
    Door* door = MakeSlidingDoor("Door", {0, 1.5f, 0});
    auto* obstacle = door->gameObject()->AddComponent<NavMeshObstacle>();
    // The door stands at y 1.5, half the height of this 3 m box, so a box centred on it reaches
    // down to y 0 and fills the doorway.
    obstacle->size = {3, 3, 1};
    GameObject* portalObject = world.Make("Portal");
    portalObject->transform()->SetParent(door->transform(), false);
    auto* portal = portalObject->AddComponent<OcclusionPortal>();
    auto* light = world.MakeWith<Light>("Open Light");
    door->openLight = light;
    world.Step();
    EXPECT_FALSE(obstacle->enabled()) << "a door starts open to agents until it first rests closed";

    door->Open(false, false);
    // Portal and light switch with the call itself, before the door has moved. After Close they
    // are checked once the door is at rest.
    EXPECT_TRUE(portal->open);
    EXPECT_TRUE(light->enabled());
    world.StepSeconds(0.3f);
    EXPECT_EQ(pathStatus(), NavMeshPathStatus::PathComplete);
    door->Close(false);
    world.StepSeconds(0.3f);
    ASSERT_TRUE(Closed(door));
    EXPECT_TRUE(obstacle->carving());
    // A partial path still leads part of the way, so the status, not the presence of a path, tells
    // that the door is shut.
    EXPECT_EQ(pathStatus(), NavMeshPathStatus::PathPartial) << "the closed door blocks the way through";
    EXPECT_FALSE(portal->open);
    EXPECT_FALSE(light->enabled());

    door->Open(false, false);
    world.StepSeconds(0.3f);
    EXPECT_FALSE(obstacle->carving());
    EXPECT_EQ(pathStatus(), NavMeshPathStatus::PathComplete) << "open, the way is free again";
}

TEST_F(Doors, BigDoorLeavesSwingOpenAndShutAndKeepTheirWayWhenFarOpen) {
    GameObject* controller = world.Make("Big Door");
    auto* door = controller->AddComponent<Door>();
    door->bigDoorController = true;
    GameObject* leafObject = world.Make("Leaf");
    leafObject->transform()->SetParent(controller->transform(), false);
    auto* leaf = leafObject->AddComponent<BigDoor>();
    leaf->openRotation = {0, 90, 0};
    // At 180 degrees a second the 90 degree swing takes half a second, so one second is ample.
    leaf->speed = 180;
    world.Step();
    // The angle between two rotations has no sign: a leaf at 90 and one at -90 both give 90.
    // Direction is therefore checked against a full rotation.
    auto yaw = [&] { return Quaternion::Angle(leafObject->transform()->rotation(), Quaternion::identity()); };

    door->reverseDirection = true;
    door->Open(false, false);
    world.StepSeconds(1);
    EXPECT_NEAR(yaw(), 90, 0.1f);
    const Quaternion reversedOpen = leafObject->transform()->rotation();
    EXPECT_LT(Quaternion::Angle(reversedOpen, Quaternion::Euler(0, -90, 0)), 0.1f) << "reversed, it swings the other way";

    door->Close(false);
    world.StepSeconds(0.25f);  // 45 degrees back: farther open than the window that picks a way
    // The leaf stands at about -45 degrees now. Choosing a way afresh would send it to +90, 180
    // degrees from the rotation remembered above.
    door->reverseDirection = false;
    door->Open(false, false);
    world.StepSeconds(1);
    EXPECT_LT(Quaternion::Angle(leafObject->transform()->rotation(), reversedOpen), 0.1f) << "it keeps its way";

    door->Close(false);
    world.StepSeconds(1);
    EXPECT_LT(yaw(), 0.1f);
    EXPECT_FALSE(leaf->open);
}

TEST_F(Doors, TheFinalDoorEndsTheFightLightsUpAndOpensItsDoorsASecondLater) {
    MakeRoomManager();
    GameObject* go = world.Make("Final Door");
    auto* final = go->AddComponent<FinalDoor>();
    GameObject* lamp = world.Make("Lamp");
    lamp->transform()->SetParent(go->transform(), false);
    lamp->AddComponent<Light>();
    GameObject* panel = world.Make("Panel");
    panel->transform()->SetParent(go->transform(), false);
    auto* renderer = panel->AddComponent<MeshRenderer>();
    auto off = Material::Create("Lit"), on = Material::Create("Lit");
    // The panel starts with the off material. Both lists hold one entry, and lighting up must
    // exchange the first for the second.
    renderer->SetSharedMaterial(off);
    final->offMaterials = {off};
    final->onMaterials = {on};
    Door* door = MakeSlidingDoor("Exit");
    final->doors = {Ref<Door>(door)};
    world.Step();
    EXPECT_FALSE(lamp->activeSelf());

    // Arena music is switched on first, so that the door ending it can be seen.
    music->ArenaMusicStart();
    GameObject* openerObject = world.Make("Opener");
    openerObject->SetActive(false);
    openerObject->transform()->SetParent(go->transform(), false);
    auto* opener = openerObject->AddComponent<FinalDoorOpener>();
    // The opener is inactive and already under the final door when this is set, so waking it finds
    // everything in place.
    opener->startTimer = true;
    openerObject->SetActive(true);
    // These checks follow the activation without a step: music, lamp and panel change at once,
    // while the exit door has to wait out its second.
    EXPECT_FALSE(music->arenaMode);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_EQ(renderer->sharedMaterial(), on);
    EXPECT_FALSE(door->open);
    world.StepSeconds(1.05f);
    EXPECT_TRUE(door->open);
    EXPECT_TRUE(stats->timer) << "the opener starts the clock a second after";
}

}  // namespace
