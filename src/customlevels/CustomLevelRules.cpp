#include "customlevels/CustomLevelRules.h"

#include <set>

namespace game {

namespace {
// Kept as an allow-list, so that a component added to the game later stays out of custom
// levels until someone has looked at what it writes. Left out on purpose: AutoAimSettings,
// ProgressChecker and GunSetter write settings or the progress store; DiscordController
// talks to another program; PlayerPosInfo carries state across levels; FileBrowserLoader and LevelLoaderManager pick folders and
// load packages; the on-screen controls and bindings write the player's bindings.
const std::set<std::string> kAllowed = {
    // engine
    "Animator", "AudioDistortionFilter", "AudioListener", "AudioSource", "BoxCollider", "Button", "Camera",
    "Canvas", "CanvasScaler", "CapsuleCollider", "CharacterJoint", "Dropdown", "EventSystem", "FixedJoint",
    "Image", "Light", "LineRenderer", "MeshCollider", "MeshFilter", "MeshRenderer", "NavMeshAgent",
    "NavMeshObstacle", "NavMeshSurface", "OcclusionArea", "OcclusionPortal", "OffMeshLink", "ParticleSystem",
    "RawImage", "RectTransform", "Rigidbody", "Slider", "SphereCollider", "SpriteRenderer", "Text", "Toggle",
    "TrailRenderer",
    // level flow and world
    "AssistController", "StatsManager", "OptionsManager",
    "ActivateNextWave", "CheckPoint", "DeathZone", "Door", "DoorController", "MusicManager", "PlayerActivator",
    "GoreZone", "BloodsplatterManager", "Bloodsplatter", "Breakable", "Glass", "Flammable", "PhysicalShockwave",
    "Projectile", "Coin", "CameraShake", "Screenshaker", "SlowMo",
    // enemies and bosses
    "EnemyIdentifier", "EnemyIdentifierIdentifier", "EnemyScanner", "EnemySimplifier", "GroundCheckEnemy",
    "Zombie", "ZombieMelee", "ZombieProjectiles", "ZombieIgnorizer", "Machine", "Statue", "Drone",
    "SwingCheck", "SwingCheck2", "SpiderBody", "StatueBoss", "SwordsMachine", "Wicked",
    "StatueBossRelay", "StatueFake", "StatueActivator", "StatueIntroChecker", "EnrageEffect", "CancerousRodent", "LaughingSkull",
    // the custom level's own pieces
    "LevelInfo", "LevelInfoRef", "LuaScript",
    // the building utilities, made for custom levels; none writes anything
    "CameraFeeder", "CanvasCameraGrabber", "TrekgridRebuilder", "SetTransparency", "SnapToGrid", "MusicSelector",
    "HideInEditorPlaytest", "test",
};
}  // namespace

bool AllowedInCustomLevel(const std::string& typeName) { return kAllowed.count(typeName) != 0; }

}  // namespace game
