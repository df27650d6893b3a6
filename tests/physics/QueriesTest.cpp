// Scene queries: hit order, layer masks, the trigger option, shapes overlapping at the
// start of a sweep, overlap buffers and closest points on level geometry.
#include <array>
#include "Fixture.h"

namespace physics_test {

namespace {
// Joins the names in list order with single spaces, so one string comparison checks which objects
// were hit and in what order. An empty list gives "".
std::string Names(const std::vector<RaycastHit>& hits) {
    std::string s;
    for (auto& h : hits) s += (s.empty() ? "" : " ") + h.gameObject()->name();
    return s;
}
// Does the same for overlap results. Each pointer is dereferenced, so a list with null entries
// must not be passed.
std::string Names(const std::vector<Collider*>& cols) {
    std::string s;
    for (auto* c : cols) s += (s.empty() ? "" : " ") + c->gameObject()->name();
    return s;
}
}  // namespace

// Three targets along +z: a solid box on layer 0, a trigger on layer 0, a solid on layer 8.
class LineOfTargets : public PhysicsTest {
protected:
    // The unit boxes reach 0.5 to each side of their centres, so the near faces lie at z = 4.5,
    // 9.5 and 14.5. The distances expected in the tests below are worked out from these faces.
    void SetUp() override {
        Box("A", {0, 0, 5});
        Box("T", {0, 0, 10})->SetTrigger(true);
        Box("B", {0, 0, 15}, {1, 1, 1}, 8);
    }
    // The switch is static and outlives the fixture. A failed ASSERT in the table test returns at
    // once, perhaps while the switch is off, and this line keeps that from reaching later tests.
    void TearDown() override { Physics::queriesHitTriggers = true; }
};

// Runs each row through both RaycastAll and Raycast, so the list and the single nearest hit are
// held to the same filter rules.
TEST_F(LineOfTargets, RaysReportNearestFirstAndHonourMaskAndTriggerOption) {
    using Q = QueryTriggerInteraction;
    struct Case {
        const char* what;
        Vector3 origin;
        // One bit per layer: 1 << 8 admits layer 8, where B is, and shuts out A and T on layer 0.
        int mask;
        Q q;
        // Matters to rows with UseGlobal. Ignore and Collide decide for themselves, as the rows
        // that set them against the opposite global value show.
        bool globalTriggers;
        const char* expected;
    };
    const Case cases[] = {
        {"everything", {0, 0, 0}, Physics::AllLayers, Q::UseGlobal, true, "A T B"},
        {"triggers ignored", {0, 0, 0}, Physics::AllLayers, Q::Ignore, true, "A B"},
        {"global switch off", {0, 0, 0}, Physics::AllLayers, Q::UseGlobal, false, "A B"},
        {"per query beats global", {0, 0, 0}, Physics::AllLayers, Q::Collide, false, "A T B"},
        {"layer 8 only", {0, 0, 0}, 1 << 8, Q::UseGlobal, true, "B"},
        {"starting inside A", {0, 0, 5}, Physics::AllLayers, Q::UseGlobal, true, "T B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set afresh in every round before the queries run, so no row depends on the one before
        // it.
        Physics::queriesHitTriggers = c.globalTriggers;
        auto all = Physics::RaycastAll(c.origin, Vector3::forward(), Physics::kInfinity, c.mask, c.q);
        EXPECT_EQ(Names(all), c.expected);
        RaycastHit first;
        ASSERT_TRUE(Physics::Raycast(c.origin, Vector3::forward(), first, Physics::kInfinity, c.mask, c.q));
        // The single ray must choose the same object as the front of the sorted list. For the ray
        // starting inside A that is T, since a ray does not report the box it starts in.
        EXPECT_EQ(first.gameObject(), all.front().gameObject());
        EXPECT_NEAR(first.distance, all.front().distance, 1e-4f);
    }
    // Set again so that the checks below do not hang on whatever the last row of the table left
    // behind.
    Physics::queriesHitTriggers = true;
    auto all = Physics::RaycastAll(Vector3::zero(), Vector3::forward());
    ASSERT_EQ(all.size(), 3u);
    // The near face of A is at 5 - 0.5 = 4.5 and that of B at 15 - 0.5 = 14.5. The farther hit
    // gets a wider tolerance.
    EXPECT_NEAR(all[0].distance, 4.5f, 1e-4f);
    EXPECT_NEAR(all[2].distance, 14.5f, 1e-3f);
    EXPECT_TRUE(all[0].normal == Vector3::back());
    EXPECT_TRUE(all[0].point == Vector3(0, 0, 4.5f));
    EXPECT_EQ(all[0].transform.get(), all[0].collider->transform());
    // The targets have a collider but no Rigidbody, so the hit carries a null body.
    EXPECT_EQ(all[0].rigidbody.get(), nullptr);
}

TEST_F(LineOfTargets, RaysStopAtTheirLengthAndLinecastsBetweenPoints) {
    // A's near face is at 4.5, so a ray of 4.4 ends 0.1 short of it and one of 4.6 goes 0.1 past
    // it.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 4.4f));
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), 4.6f));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero(), 100.0f));  // no direction: no hit
    RaycastHit hit;
    // The line starts between T, which ends at 10.5, and B, which begins at 14.5, so B is the
    // first thing on it.
    ASSERT_TRUE(Physics::Linecast({0, 0, 12}, {0, 0, 20}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "B");
    // From 6 to 9 the line stays in the gap between A's far face at 5.5 and T's near face at 9.5.
    EXPECT_FALSE(Physics::Linecast({0, 0, 6}, {0, 0, 9}));
    std::array<RaycastHit, 2> buffer;
    // Three targets lie on the ray but the buffer holds two. The return value is the number
    // written, and finding T in the second slot shows that the nearest ones come first.
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray(Vector3::zero(), Vector3::forward()), buffer), 2);
    EXPECT_EQ(buffer[1].gameObject()->name(), "T");
}

TEST_F(LineOfTargets, SphereSweepsCollectEveryHitWithStartOverlapsFirst) {
    // The sphere starts inside A.
    auto all = Physics::SphereCastAll({0, 0, 5}, 1.0f, Vector3::forward(), 20.0f);
    // An ASSERT, because the checks below index the first two entries.
    ASSERT_EQ(Names(all), "A T B");
    // A collider overlapped at the start has no travel and no face that was met, so its distance
    // is 0 and its normal is the reverse of the sweep direction.
    EXPECT_EQ(all[0].distance, 0.0f);
    EXPECT_TRUE(all[0].normal == Vector3::back());
    EXPECT_TRUE(all[0].point == Vector3(0, 0, 5));  // its centre lies inside A
    EXPECT_NEAR(all[1].distance, 3.5f, 1e-3f);      // 9.5 - 5 - radius
    EXPECT_NEAR(all[1].point.z, 9.5f, 1e-3f);
    EXPECT_TRUE(all[1].normal == Vector3::back());

    // The single cast passes over what it starts in.
    RaycastHit hit;
    // With A passed over, T is the next shape ahead. The second cast ignores triggers as well and
    // goes on to B, at 14.5 - 5 - 1 = 8.5, well within its length of 20.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 5}, 1.0f, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject()->name(), "T");
    ASSERT_TRUE(Physics::SphereCast(Ray({0, 0, 5}, Vector3::forward()), 1.0f, hit, 20.0f, Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name(), "B");

    // A start overlap beside the centre reports the collider's point nearest the centre.
    auto beside = Physics::SphereCastAll({1.2f, 0, 5}, 1.0f, Vector3::forward(), 1.0f);
    // The centre is 1.2 - 0.5 = 0.7 from A's side face, less than the radius of 1, so the sweep
    // starts in contact. Its front ends at z = 5 + 1 + 1 = 7, short of T at 9.5.
    ASSERT_EQ(Names(beside), "A");
    EXPECT_TRUE(beside[0].point == Vector3(0.5f, 0, 5));

    // Sweeps that stop short of a target do not reach it.
    EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 0}, 0.5f, Vector3::forward(), 3.9f)), "");
    // The sphere touches A after 4.5 - 0.5 = 4.0 of travel, so 3.9 falls short and 4.1 reaches it.
    EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 0}, 0.5f, Vector3::forward(), 4.1f)), "A");
}

TEST_F(LineOfTargets, BoxCastSkipsStartOverlapAndHitsTheFaceAhead) {
    RaycastHit hit;
    // The second argument holds half extents, so this is a unit box. Its front face starts at z =
    // 0.5 and travels 4.0 to reach A's face at 4.5.
    ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject()->name(), "A");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    ASSERT_TRUE(Physics::BoxCast({0, 0, 5}, {0.5f, 0.5f, 0.5f}, Vector3::forward(), hit, Quaternion::identity(),
                                 Physics::kInfinity, 1 << 8));
    EXPECT_EQ(hit.gameObject()->name(), "B");
    // At height 3 the box spans y from 2.5 to 3.5, while the targets end at 0.5, so the sweep
    // passes above them all.
    EXPECT_FALSE(Physics::BoxCast({0, 3, 0}, {0.5f, 0.5f, 0.5f}, Vector3::forward()));
}

TEST_F(PhysicsTest, OverlapsFollowMasksTriggersAndTheCallersBuffer) {
    // 300 small boxes in one cell; the auto-aim's window search keeps at most 256.
    for (int i = 0; i < 300; ++i) Box("b" + std::to_string(i), {0.01f * static_cast<float>(i % 10), 0, 0}, {0.1f, 0.1f, 0.1f}, 12);
    // Shares the space with the small boxes but sits on layer 8, so the mask for layer 12 must
    // leave it out.
    Box("wall", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, 8);
    Box("zone", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, 12)->SetTrigger(true);
    std::array<Collider*, 256> targets{};
    // 301 colliders match here, the 300 boxes and the trigger zone, yet the count stops at the
    // buffer's 256 and does not tell the caller that more were found.
    int n = Physics::OverlapBoxNonAlloc({0, 0, 0}, {1, 1, 1}, targets, Quaternion::Euler(0, 30, 0), 1 << 12);
    EXPECT_EQ(n, 256);
    EXPECT_EQ(targets[0]->gameObject()->name(), "b0");  // in the order they were made
    EXPECT_EQ(targets[255]->gameObject()->name(), "b255");
    // A vector result has no such cap, so it holds all 301. Ignoring triggers takes out the zone
    // and leaves 300.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}, Quaternion::identity(), 1 << 12).size(), 301u);
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}, Quaternion::identity(), 1 << 12, QueryTriggerInteraction::Ignore)
                  .size(),
              300u);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 0.5f, 1 << 8)), "wall");
    EXPECT_TRUE(Physics::CheckSphere({0, 0.28f, 0}, 0.2f, 1 << 8));  // dips 0.02 into the wall's top
    EXPECT_FALSE(Physics::CheckSphere({0, 0.4f, 0}, 0.2f, 1 << 8));  // 0.1 clear of it
    std::array<Collider*, 4> few{};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 5, 0}, 1.0f, few), 0);
}

TEST_F(PhysicsTest, ClosestPointsOnBoxesAndTriangleMeshes) {
    auto* box = Box("Wall", {10, 0, 0}, {2, 4, 2}, 8);
    // A quarter turn about y lays the 2 by 2 footprint onto itself, so the box still spans x from
    // 9 to 11, y from -2 to 2 and z from -1 to 1.
    box->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    // Outside: the nearest surface point; inside: the point itself.
    EXPECT_TRUE(box->ClosestPoint({0, 0, 0}) == Vector3(9, 0, 0));
    EXPECT_TRUE(box->ClosestPoint({10, 1, 0.5f}) == Vector3(10, 1, 0.5f));
    EXPECT_TRUE(box->ClosestPointOnBounds({10, 9, 0}) == Vector3(10, 2, 0));

    // A mesh answers its surface point, also from above or below.
    auto* floor = MeshFloor(10);
    EXPECT_TRUE(floor->ClosestPoint({1, 3, 2}) == Vector3(1, 0, 2));
    EXPECT_TRUE(floor->ClosestPoint({1, -3, 2}) == Vector3(1, 0, 2));
    // The floor reaches 5 from its centre, so a point beyond its rim is answered with the nearest
    // point on the edge.
    EXPECT_TRUE(floor->ClosestPoint({8, 1, 0}) == Vector3(5, 0, 0));
    // The pose passed in replaces the box's own: placed at the origin rather than at x = 10, its
    // top is at y = 2 straight below the query point.
    EXPECT_TRUE(Physics::ClosestPoint({0, 5, 0}, *box, {0, 0, 0}, Quaternion::identity()) == Vector3(0, 2, 0));

    // Rays meet the mesh's front faces only and name the triangle.
    RaycastHit hit;
    // The floor is split along the diagonal x = z. The point (-2, 2) lies on the z > x side, which
    // is triangle 0, and (2, -2) further down lies on the other side, triangle 1.
    ASSERT_TRUE(Physics::Raycast({-2, 5, 2}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), floor);
    EXPECT_TRUE(hit.normal == Vector3::up());
    EXPECT_EQ(hit.triangleIndex, 0);
    ASSERT_TRUE(Physics::Raycast({2, 5, -2}, Vector3::down(), hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_FALSE(Physics::Raycast({1, -5, 1}, Vector3::up(), 10.0f, 1 << 8));  // its back face
}

TEST_F(PhysicsTest, ConvexMeshesAndCapsulesAnswerClosestPoints) {
    GameObject* go = world.Make("Hull", {0, 0, 0});
    auto* hull = go->AddComponent<MeshCollider>();
    hull->SetConvex(true);
    // The points are the corners of a cube of side 2 and the index list is empty: a convex mesh
    // takes its shape from the points. Unlike the open floor mesh, it has an inside, where a point
    // is its own answer.
    hull->SetMesh({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}, {});
    EXPECT_NEAR(hull->ClosestPoint({5, 0, 0}).x, 1.0f, 1e-3f);
    EXPECT_TRUE(hull->ClosestPoint({0.2f, 0.3f, 0}) == Vector3(0.2f, 0.3f, 0));

    GameObject* cgo = world.Make("Capsule", {0, 10, 0});
    auto* cap = cgo->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(3.0f);
    // Half the height of 3 is 1.5, caps included, so the top is at 10 + 1.5 = 11.5.
    EXPECT_TRUE(cap->ClosestPoint({0, 20, 0}) == Vector3(0, 11.5f, 0));
    // The straight part runs 1.5 - 0.5 = 1 up and down from the centre, from y = 9 to 11, so at
    // 10.5 the nearest point is straight out on the side.
    EXPECT_TRUE(cap->ClosestPoint({3, 10.5f, 0}) == Vector3(0.5f, 10.5f, 0));
    cgo->transform()->SetLocalScale({2, 1, 2});  // the radius follows the wider axes
    EXPECT_TRUE(cap->ClosestPoint({3, 10, 0}) == Vector3(1, 10, 0));
}

TEST_F(PhysicsTest, BadMeshDataIsReportedAndCollidesWithNothing) {
    // Must exist before SetMesh, whose error is checked straight after the call.
    LogCapture log;
    GameObject* go = world.Make("Broken", {0, 0, 0});
    auto* m = go->AddComponent<MeshCollider>();
    // Index 7 points past the three vertices, so the one triangle is dropped and nothing is left
    // to collide with.
    m->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "dropped 1 triangles"));
    // The ray goes through the spot that the three vertices enclose, so it would have a triangle
    // to meet if one had been kept.
    EXPECT_FALSE(Physics::Raycast({0.2f, 1, 0.2f}, Vector3::down(), 5.0f));
    Steps(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no usable triangles"));
}

}  // namespace physics_test

namespace physics_test {

TEST_F(PhysicsTest, StaticCollidersAndTheirWorldTrianglesFeedNavigation) {
    auto* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, 8);
    auto* wall = Box("Wall", {0, 1, 4}, {1, 2, 1}, 24);
    wall->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    wall->transform()->SetLocalScale({2, 1, 1});
    Box("Zone", {0, 1, 0}, {2, 2, 2}, 8)->SetTrigger(true);
    Body(Box("Crate", {2, 0.5f, 0}, {1, 1, 1}, 8));
    Box("Off", {0, 5, 0}, {1, 1, 1}, 8)->SetEnabled(false);
    auto* mesh = MeshFloor(4, 3, 0);
    auto* ball = Sphere("Ball", {3, 3, 3}, 1, 8);
    GameObject* pillar = world.Make("Pillar", {-3, 1, -3});
    auto* pill = pillar->AddComponent<CapsuleCollider>();
    pill->SetDirection(2);

    // Zone, Crate and Off are all on layer 8, yet they drop out as a trigger, a collider with a
    // body and a disabled one. The rest come in the order they were made.
    EXPECT_EQ(Names(Physics::StaticColliders((1 << 8) | (1 << 24))), "Floor Wall Ball");
    EXPECT_EQ(Names(Physics::StaticColliders()), "Floor Wall MeshFloor Ball Pillar");

    // Every shape comes out closed and facing outward (clockwise seen from outside).
    for (Collider* c : std::vector<Collider*>{floor, wall, ball, pill}) {
        SCOPED_TRACE(c->gameObject()->name());
        std::vector<Vector3> v;
        std::vector<int> idx;
        c->AppendWorldTriangles(v, idx);
        ASSERT_EQ(idx.size() % 3, 0u);
        ASSERT_FALSE(idx.empty());
        // These four shapes are convex, so the centre of their bounds is inside them and an
        // outward normal must point away from it.
        Vector3 centre = c->bounds().center;
        for (size_t i = 0; i < idx.size(); i += 3) {
            Vector3 a = v[idx[i]], b = v[idx[i + 1]], d = v[idx[i + 2]];
            Vector3 n = Vector3::Cross(b - a, d - a);
            EXPECT_GT(Vector3::Dot(n, (a + b + d) / 3.0f - centre), 0.0f);
            for (Vector3 p : {a, b, d}) EXPECT_TRUE(c->bounds().Contains(p) || c->ClosestPoint(p) == p);
        }
    }
    // The wall's corners: scaled along its own x, then turned.
    std::vector<Vector3> v;
    std::vector<int> idx;
    wall->AppendWorldTriangles(v, idx);
    // Six faces of two triangles with three indices each.
    EXPECT_EQ(idx.size(), 36u);
    float farthest = 0;
    // Height is left out, so this is the distance to a corner in plan: half sizes 1 and 0.5 give
    // about 1.118. Scaling along the world's x after the turn would give about 1.414 instead.
    for (Vector3 p : v) farthest = std::max(farthest, Vector3::Distance({p.x, 0, p.z}, {0, 0, 4}));
    EXPECT_NEAR(farthest, std::sqrt(1.0f + 0.25f), 1e-4f);
    // A mesh hands over its own triangles, placed in the world, winding kept.
    v.clear();
    // AppendWorldTriangles adds to what the lists hold. With the wall's 36 indices still there,
    // the size below would be 42 instead of 6.
    idx.clear();
    mesh->AppendWorldTriangles(v, idx);
    ASSERT_EQ(idx.size(), 6u);
    EXPECT_TRUE(v[idx[1]] == Vector3(-2, 3, 2));
    // The edges are (0, 0, 4) and (4, 0, 4), whose cross product has y = 16, so the triangle still
    // faces up.
    EXPECT_GT(Vector3::Cross(v[idx[1]] - v[idx[0]], v[idx[2]] - v[idx[0]]).y, 0.0f);
}

}  // namespace physics_test
