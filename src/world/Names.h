// The game's fixed vocabulary: tags, collision layers, scene names, object names found by
// name, and the operations sent as messages. Every component that finds a partner or
// classifies what it touched names it from here, so a typo is a compile error.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

// Tags carried by objects; level data assigns them, the code only finds and compares.
namespace tag {
inline constexpr const char* Player = "Player";
inline constexpr const char* MainCamera = "MainCamera";
inline constexpr const char* RoomManager = "RoomManager";
inline constexpr const char* OptionsManager = "OptionsManager";
inline constexpr const char* StyleHUD = "StyleHUD";
inline constexpr const char* GunControl = "GunControl";
inline constexpr const char* MessageHud = "MessageHud";
inline constexpr const char* PlayerPosInfo = "PlayerPosInfo";
inline constexpr const char* EndingSong = "EndingSong";
inline constexpr const char* EndingSongReverb = "EndingSongReverb";
inline constexpr const char* Forward = "Forward";  // legacy movement rig
inline constexpr const char* Enemy = "Enemy";
// Hit zones of enemy colliders; "Body" is also a part of the legacy movement rig.
inline constexpr const char* Head = "Head";
inline constexpr const char* Limb = "Limb";
inline constexpr const char* EndLimb = "EndLimb";
inline constexpr const char* Body = "Body";
inline constexpr const char* Armor = "Armor";
inline constexpr const char* Breakable = "Breakable";
inline constexpr const char* Coin = "Coin";
inline constexpr const char* Door = "Door";
inline constexpr const char* Metal = "Metal";
// Surfaces of level geometry.
inline constexpr const char* Floor = "Floor";
inline constexpr const char* Wall = "Wall";
inline constexpr const char* Moving = "Moving";
inline constexpr const char* Slippery = "Slippery";
inline constexpr const char* GlassFloor = "GlassFloor";
inline constexpr const char* Glass = "Glass";

// The tags of the parts of an enemy that take hits by zone (body, limbs, head, end limbs).
bool IsHitZone(const engine::GameObject* go);
}  // namespace tag

// Collision layers with fixed meanings. Only "Limb" and "Environment" are looked up by
// name; the rest are named so logs, level files and the debugger read well.
namespace layer {
inline constexpr int Default = 0;        // a crashing drone explodes on it
inline constexpr int Player = 2;         // the player's normal layer
inline constexpr int Environment = 8;    // level geometry, always tested with 24
inline constexpr int Gib = 9;            // gibs and spent shells
inline constexpr int Limb = 10;          // enemy hit colliders
inline constexpr int EnemySolid = 11;    // solid enemy colliders; ground for the player
inline constexpr int EnemyTrigger = 12;  // enemy main colliders carrying the identity
inline constexpr int HeldItem = 13;      // an item in the arm's hand
inline constexpr int Projectile = 14;    // projectiles and magnet-pulled metal
inline constexpr int Invincible = 15;    // the player while dashing or hurt-flashing
inline constexpr int NoEnemyGround = 16; // never ground for a tag-blind enemy check
inline constexpr int ShatteredGlass = 17;
inline constexpr int StainRemover = 18;  // a bloodstain touching it goes away
inline constexpr int EnemyGroundCheck = 20;  // an enemy's ground check trigger; meets only ground
inline constexpr int DroneCrash = 21;    // tested by the crashing drone
inline constexpr int LooseItem = 22;     // an item put down; an auto-aim target trigger
inline constexpr int Outdoors = 24;      // level geometry, always tested with 8
inline constexpr int ExtraGround = 26;   // ground for the player's ground check

constexpr int Bit(int l) { return 1 << l; }

// Geometry is split over two layers that every test treats as one.
inline constexpr int EnvironmentMask = Bit(Environment) | Bit(Outdoors);
// What a jump pad throws as a heavy body: the player, solid and main enemy colliders.
inline constexpr int JumpPadHeavyMask = Bit(Player) | Bit(EnemySolid) | Bit(EnemyTrigger) | Bit(Invincible);

constexpr bool IsEnvironment(int l) { return l == Environment || l == Outdoors; }

// Gives the layers their names in the engine's name table and sets the game's collision
// matrix (Names.cpp, with the reason for each refused pair); runs once at start-up and is
// safe to call again.
void RegisterNames();
// The game's collision matrix: row i holds the layers layer i meets.
std::array<uint32_t, 32> CollisionMatrix();
}  // namespace layer

// Scene names; any other scene name comes from level data.
namespace scene {
inline constexpr const char* MainMenu = "Main Menu";
inline constexpr const char* Tutorial = "Tutorial";
inline constexpr const char* Level0_1 = "Level 0-1";
inline constexpr const char* Level0_2 = "Level 0-2";
inline constexpr const char* Level0_3 = "Level 0-3";
inline constexpr const char* Level0_4 = "Level 0-4";
inline constexpr const char* Level0_5 = "Level 0-5";
inline constexpr const char* Level1_1 = "Level 1-1";
inline constexpr const char* Level1_2 = "Level 1-2";
inline constexpr const char* Level1_3 = "Level 1-3";
inline constexpr const char* Level1_4 = "Level 1-4";
inline constexpr const char* Level2_1 = "Level 2-1";
inline constexpr const char* Level2_2 = "Level 2-2";
inline constexpr const char* LevelEnd = "Level End";
inline constexpr const char* PermaDeath = "PermaDeath";
inline constexpr const char* Credits = "Credits";
inline constexpr const char* CustomLevelMain = "Main";          // a custom level's own scene
inline constexpr const char* CustomLevelInfo = "MenuInstance";  // a custom package's info scene
inline constexpr const char* CustomLevelHost = "ZIDIVUREZOZI";  // where custom levels are injected
inline constexpr const char* RandomRooms = "Random Rooms";      // the random-room mode's start room

// A scene counts as a level for the global statistics when its name says so.
constexpr bool CountsAsLevel(std::string_view name) { return name.find("Level") != std::string_view::npos; }
}  // namespace scene

// Objects found by name.
namespace object {
inline constexpr const char* RestartMission = "Restart Mission";
inline constexpr const char* RestartCheckpoint = "Restart Checkpoint";
inline constexpr const char* ParryFlash = "ParryFlash";
inline constexpr const char* ScanningStuff = "ScanningStuff";
inline constexpr const char* LevelNamePopup = "Level Name Popup";
inline constexpr const char* LayerTextShadow = "LayerTextShadow";
inline constexpr const char* NameTextShadow = "NameTextShadow";
inline constexpr const char* FinishCanvas = "FinishCanvas";
inline constexpr const char* FinishPanel = "Panel";  // under "FinishCanvas"
inline constexpr const char* FinishTitle = "Title";  // under "Panel"
inline constexpr const char* StyleCanvas = "StyleCanvas";
inline constexpr const char* GunCanvas = "GunCanvas";
inline constexpr const char* MobileInputContainer = "mobile_input_container";  // a resource
}  // namespace object

// Operations sent by name; a target with no component answering is fine.
namespace message {
inline constexpr const char* GoLimp = "GoLimp";
inline constexpr const char* PlayerBeenHit = "PlayerBeenHit";
inline constexpr const char* PickUp = "PickUp";
inline constexpr const char* PutDown = "PutDown";
inline constexpr const char* PunchWith = "PunchWith";
inline constexpr const char* HitWith = "HitWith";  // argument: the object hit
inline constexpr const char* MaxCharge = "MaxCharge";
inline constexpr const char* SendHudMessage = "SendHudMessage";  // argument: the text, to "MessageHud"
}  // namespace message

// Names used on another component's animator, on the audio mixer and as global shader values.
namespace anim {
inline constexpr const char* ShopTap = "ShopTap";  // trigger on the arm
inline constexpr const char* Hook = "Hook";        // state on the arm
inline constexpr float HookStartTime = 0.065f;     // normalised time the "Hook" state starts from
}  // namespace anim

namespace mixer {
inline constexpr const char* AllPitch = "allPitch";
inline constexpr const char* AllVolume = "allVolume";
}  // namespace mixer

namespace shader {
inline constexpr const char* ColorPrecision = "_ColorPrecision";
inline constexpr const char* IsUnderwater = "_IsUnderwater";
inline constexpr const char* TextureWarping = "_TextureWarping";
inline constexpr const char* VertexWarping = "_VertexWarping";
}  // namespace shader

}  // namespace game
