// The level's statistics: start, clock, restart, and the rank rules of the level's end.
#include "progress/StatsManager.h"

#include <algorithm>
#include <cmath>
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/AssistController.h"
#include "player/NewMovement.h"
#include "player/PlayerPosInfo.h"
#include "player/WallCheck.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "progress/Bonus.h"
#include "progress/DiscordController.h"
#include "progress/FinalRank.h"
#include "progress/RankLetters.h"
#include "progress/RankSaveSystem.h"
#include "progress/SaveRecords.h"
#include "progress/hud/StyleHUD.h"
#include "weapons/GunControl.h"
#include "world/CheckPoint.h"
#include "world/MusicManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// A level entered without carried momentum drops the player in at this speed.
constexpr float kEntrySpeed = 100;
// Each category has four limits: D-C, C-B, B-A and A-S.
constexpr size_t kRankLimits = 4;
// The results' total-rank backdrop: gold for a perfect run, blue when assists helped.
constexpr Color kPerfectTint{1, 0.686f, 0, 1};
constexpr Color kAssistedTint{0.3f, 0.6f, 0.9f, 1};


// The backdrop is the Image on the text's parent object. A null text, a missing parent or a parent
// without an Image leaves everything as it is, so GetFinalRank can call this without checking the
// panel first.
void TintParentImage(GameObject* text, Color tint) {
    if (!text || !text->transform()->parent()) return;
    if (auto* image = text->transform()->parent()->gameObject()->GetComponent<Image>()) image->color = tint;
}

// The panel's rank letters are texts; their sounds and backdrops live on the texts' objects.
GameObject* ObjectOf(const Ref<Text>& text) { return text ? text->gameObject() : nullptr; }
}  // namespace

// The clamp keeps the index inside the five letters: a rank below 0 reads as D and one above 4 as
// S.
std::string StatsManager::RankLetter(int rank) {
    return std::string(rank::kLetters[static_cast<size_t>(std::clamp(rank, 0, 4))]);
}

// The player comes first, because both the panel lookup and the carried momentum start from it.
// The saved record is applied last.
void StatsManager::Start() {
    player = GameObject::FindWithTag(tag::Player);
    if (player) {
        nm = player->GetComponent<NewMovement>();
        // Read before TakeCarriedMomentum, so a carrier that moves the player does not change
        // spawnPos.
        spawnPos = player->transform()->position();
        fr = player->GetComponentInChildren<FinalRank>(true);
    }
    // A level may keep its results panel on a canvas of its own rather than the player's.
    if (!fr) fr = FindObjectOfType<FinalRank>(true);
    // The panel stays hidden during play; SendInfo switches it on again.
    if (fr) fr->gameObject()->SetActive(false);
    TakeCarriedMomentum();
    RankData record;
    // Level 0 has no record to read, and a failed read leaves the level's orbs untouched.
    if (levelNumber != 0 && RankSaveSystem::ReadRank(levelNumber, record)) RestoreRecord(record);
    // -1 means that no ranks have been counted yet. SendInfo sets it to 0 before it starts adding.
    rankScore = -1;
}

// The carrier made by the previous level's change hands over the player's motion and the
// falling wind, then goes.
void StatsManager::TakeCarriedMomentum() {
    if (!player) return;
    auto* body = player->GetComponent<Rigidbody>();
    GameObject* carrierObject = GameObject::FindWithTag(tag::PlayerPosInfo);
    auto* carrier = carrierObject ? carrierObject->GetComponent<PlayerPosInfo>() : nullptr;
    if (!carrier) {
        // Negative y, so the player enters falling straight down.
        if (body) body->SetVelocity({0, -kEntrySpeed, 0});
        return;
    }
    // With noPosition the player stays where the scene put it, while velocity and wind still carry
    // over.
    if (!carrier->noPosition) player->transform()->SetPosition(carrier->position);
    if (body) body->SetVelocity(carrier->velocity);
    if (auto* wall = player->GetComponentInChildren<WallCheck>(true))
        if (auto* wind = wall->GetComponent<AudioSource>()) wind->SetTime(carrier->wooshTime);
    // Removed once used, so the same momentum cannot be applied a second time.
    Destroy(carrierObject);
}

// Walks the secrets by index: a secret already found loses its orb, gets a ghost in its place and
// is noted in prevSecrets. The challenge flag is read after the loop, so a record that breaks off
// early does not restore it.
void StatsManager::RestoreRecord(const RankData& record) {
    if (record.levelNumber != levelNumber) return;
    // Static, so the reference below has a living empty list to bind to when the record holds no
    // secrets.
    static const std::vector<bool> kNone;
    const std::vector<bool>& found = record.secretsFound ? *record.secretsFound : kNone;
    for (int i = 0; i < maxSecrets; ++i) {
        // With maxSecrets 5 and 3 saved entries, secrets 0 to 2 are restored and i = 3 ends the
        // call.
        if (static_cast<size_t>(i) >= found.size() || static_cast<size_t>(i) >= secretObjects.size()) {
            // A record shorter than the level's secrets is damaged: keep what was restored.
            Log::DeveloperWarning("Load Failed");
            return;
        }
        if (!found[static_cast<size_t>(i)]) continue;
        if (GameObject* orb = secretObjects[static_cast<size_t>(i)].get()) {
            // An orb without a Bonus gets the plain ghost.
            const Bonus* bonus = orb->GetComponent<Bonus>();
            const Ref<GameObject>& ghost = bonus && bonus->superCharge ? bonusGhostSupercharge : bonusGhost;
            // The ghost takes its place and rotation from the orb, so it has to be made before the
            // orb is destroyed.
            if (ghost) Instantiate(ghost.get(), orb->transform()->position(), orb->transform()->rotation());
            Destroy(orb);
        }
        // The slot is emptied rather than erased, so later secrets keep the indexes that the
        // record and prevSecrets use.
        secretObjects[static_cast<size_t>(i)] = nullptr;
        prevSecrets.push_back(i);
    }
    // Only ever switches the flag on; a record without the challenge does not clear it.
    if (record.challenge) challengeComplete = true;
}

void StatsManager::Update() {
    // The restart key works only while the player is dead and outside endless mode.
    if (nm && nm->hp <= 0 && !nm->endlessMode && NewInput::GetKeyDown(key::R)) Restart();
    if (timer) seconds += Time::deltaTime;
    // Style can be pushed below zero by its feeders; it is brought back to 0 before being
    // reported.
    if (stylePoints < 0) stylePoints = 0;
    if (!endlessMode) DiscordController::UpdateStyle(stylePoints);
}

void StatsManager::StartTimer() {
    timer = true;
    // Catches assists that were already on when the clock starts. The timer must be set first,
    // because MajorUsed ignores calls while the clock stands still.
    if (auto* assists = GetComponent<AssistController>(); assists && assists->majorEnabled) MajorUsed();
}

void StatsManager::MajorUsed() {
    // Assists switched on after the clock stopped leave the finished run alone.
    if (timer) majorUsed = true;
}

void StatsManager::Restart() {
    if (MusicManager* music = MusicManager::Find()) music->ArenaMusicEnd();
    timer = true;
    // Without a checkpoint the whole scene is loaded again, and this path does not count a
    // restart.
    if (!currentCheckPoint) {
        SceneManager& scenes = SceneManager::Get();
        scenes.LoadScene(scenes.activeSceneName(), LoadSceneMode::Single);
        return;
    }
    currentCheckPoint->OnRespawn();
    // Each respawn at a checkpoint costs one point of the rank sum in GetFinalRank.
    ++restarts;
}

// Clears the play HUD: the running combo ends, the weapon is put away, and the crosshair's parent
// is switched off. Pieces that are missing are skipped.
void StatsManager::HideShit() {
    if (player) {
        if (!shud) shud = player->GetComponentInChildren<StyleHUD>(true);
        if (!gunc) gunc = player->GetComponentInChildren<GunControl>(true);
    }
    if (shud) shud->ComboOver();
    if (gunc) gunc->NoWeapon();
    if (crosshair)
        if (Transform* parent = crosshair->transform()->parent()) parent->gameObject()->SetActive(false);
    // What gets hidden is the first child of the panel's grandparent, so this depends on the order
    // of the children in that hierarchy.
    if (fr)
        if (Transform* p = fr->transform()->parent())
            if (Transform* gp = p->parent(); gp && gp->childCount() > 0) gp->GetChild(0)->gameObject()->SetActive(false);
}

// The rank is the number of limits met in a row, so the list must run from the easiest limit to
// the hardest. A value equal to a limit meets it. With reverse and limits 120, 90, 60, 30, a value
// of 75 meets the first two and stops at 60: rank 2, a B. An empty list gives D.
std::string StatsManager::GetRanks(const std::vector<int>& ranks, float value, bool reverse) {
    // A list longer than four counts only its first four limits.
    const size_t limits = std::min(ranks.size(), kRankLimits);
    int rank = 0;
    while (static_cast<size_t>(rank) < limits) {
        const float limit = static_cast<float>(ranks[static_cast<size_t>(rank)]);
        if (reverse ? value > limit : value < limit) break;
        ++rank;
    }
    // A side effect the caller relies on: the three category calls build up the sum that
    // GetFinalRank reads. Calling this again for a category would count it twice.
    rankScore += rank;
    return RankLetter(rank);
}

// Compares the finished letter strings, so rank has to come from RankLetter. B, A and S (ranks 2
// to 4) use clips 0 to 2; D and C leave the source's clip alone.
void StatsManager::SetRankSound(const std::string& rank, GameObject* target) {
    if (!target) return;
    auto* source = target->GetComponent<AudioSource>();
    if (!source) return;
    for (int r = 2; r <= 4; ++r)
        if (rank == RankLetter(r) && rankSounds.size() > static_cast<size_t>(r - 2))
            source->clip = rankSounds[static_cast<size_t>(r - 2)];
}

void StatsManager::SendInfo() {
    // The results go out once per level; later calls do nothing.
    if (infoSent) return;
    infoSent = true;
    // The sum must start from 0, not from the -1 that Start left.
    rankScore = 0;
    if (!fr && player) fr = player->GetComponentInChildren<FinalRank>(true);
    if (!fr) fr = FindObjectOfType<FinalRank>(true);
    if (fr) fr->gameObject()->SetActive(true);
    // A casual panel goes straight to loading the level and gets no ranks.
    if (casualFR) {
        if (fr) fr->StartLevelLoad();
        return;
    }
    // The ranks are worked out even without a panel, so rankScore is still filled in.
    const std::string time = GetRanks(timeRanks, seconds, true);
    const std::string killRank = GetRanks(killRanks, static_cast<float>(kills), false);
    const std::string style = GetRanks(styleRanks, static_cast<float>(stylePoints), false);
    if (fr) {
        SetRankSound(time, ObjectOf(fr->timeRank));
        fr->SetTime(seconds, time);
        SetRankSound(killRank, ObjectOf(fr->killsRank));
        fr->SetKills(kills, killRank);
        SetRankSound(style, ObjectOf(fr->styleRank));
        fr->SetStyle(stylePoints, style);
        fr->SetInfo(restarts, tookDamage, majorUsed);
    }
    // Needs all three category ranks in rankScore, so it comes after the GetRanks calls.
    GetFinalRank();
    if (fr) {
        fr->SetSecrets(secrets, maxSecrets);
        // Emptied slots mark secrets taken in this run or an earlier one; prevSecrets lists the
        // earlier ones.
        fr->levelSecrets = secretObjects;
        fr->prevSecrets = prevSecrets;
        // Comes last, when every value has been handed to the panel.
        fr->Appear();
    }
}

// Three S ranks sum to 12, the perfect code. Anything less is divided by three and rounded: a sum
// of 11 with one restart gives 10, then 3.33, then 3, an A. The result replaces the sum in
// rankScore, so a second call would work on the code instead of the sum.
void StatsManager::GetFinalRank() {
    // Many restarts stop at 0 instead of going negative.
    const int s = std::max(rankScore - restarts, 0);
    rankScore = s;
    GameObject* total = fr ? ObjectOf(fr->totalRank) : nullptr;
    if (majorUsed) {
        // An assisted run cannot be perfect: 12 becomes 11, which rounds to 4 and gives an S.
        if (rankScore == kPerfectRank) rankScore = kPerfectRank - 1;
        TintParentImage(total, kAssistedTint);
    }
    std::string letter;
    if (rankScore == kPerfectRank) {
        letter = std::string(rank::kPerfect);
        TintParentImage(total, kPerfectTint);
    } else {
        Log::Info("Float: " + Format::Number(rankScore / 3.0));
        Log::Info("PreInt: " + std::to_string(rankScore));
        rankScore = static_cast<int>(std::nearbyint(rankScore / 3.0));  // halves to even
        Log::Info("PostInt: " + std::to_string(rankScore));
        const int rank = rankScore >= 4 && rankScore <= 6 ? 4 : (rankScore >= 1 && rankScore <= 3 ? rankScore : 0);
        // Assisted runs take the letter from the plain table, to go with their tinted backdrop.
        letter = majorUsed ? std::string(rank::kPlainLetters[static_cast<size_t>(rank)]) : RankLetter(rank);
    }
    if (fr) fr->SetRank(letter);
}

// Finds the orb by identity, destroys it and empties its slot. An orb not in the list is left
// alone, and the secrets counter is not touched here.
void StatsManager::SecretFound(GameObject* orb) {
    if (!orb) return;
    // A negative maxSecrets becomes 0 before the cast, which would otherwise turn it into a huge
    // count.
    const size_t n = std::min(secretObjects.size(), static_cast<size_t>(std::max(maxSecrets, 0)));
    for (size_t i = 0; i < n; ++i) {
        if (secretObjects[i].get() != orb) continue;
        Destroy(orb);
        secretObjects[i] = nullptr;
        return;
    }
}

void StatsManager::Describe(Schema<StatsManager>& s) {
    s.field("levelNumber", &StatsManager::levelNumber)
        .field("maxSecrets", &StatsManager::maxSecrets)
        .field("secretObjects", &StatsManager::secretObjects)
        .field("timeRanks", &StatsManager::timeRanks)
        .field("killRanks", &StatsManager::killRanks)
        .field("styleRanks", &StatsManager::styleRanks)
        .field("rankSounds", &StatsManager::rankSounds)
        .field("bonusGhost", &StatsManager::bonusGhost)
        .field("bonusGhostSupercharge", &StatsManager::bonusGhostSupercharge)
        .field("casualFR", &StatsManager::casualFR)
        .field("endlessMode", &StatsManager::endlessMode)
        .field("crosshair", &StatsManager::crosshair)
        .field("currentCheckPoint", &StatsManager::currentCheckPoint)
        .field("spawnPos", &StatsManager::spawnPos)
        .field("kills", &StatsManager::kills)
        .field("stylePoints", &StatsManager::stylePoints)
        .field("restarts", &StatsManager::restarts)
        .field("secrets", &StatsManager::secrets)
        .field("seconds", &StatsManager::seconds)
        .field("timer", &StatsManager::timer)
        .field("tookDamage", &StatsManager::tookDamage)
        .field("majorUsed", &StatsManager::majorUsed)
        .field("maxGlassKills", &StatsManager::maxGlassKills)
        .field("rankScore", &StatsManager::rankScore)
        .field("infoSent", &StatsManager::infoSent)
        .op("StartTimer", &StatsManager::StartTimer)
        .op("StopTimer", &StatsManager::StopTimer)
        .op("MajorUsed", &StatsManager::MajorUsed)
        .op("Restart", &StatsManager::Restart)
        .op("HideShit", &StatsManager::HideShit)
        .op("SendInfo", &StatsManager::SendInfo)
        .op("GetFinalRank", &StatsManager::GetFinalRank);
}

ENGINE_REGISTER(StatsManager);

}  // namespace game
