// How objects are stored: templates built for one variant, tags shared by name, the destroy flag
// kept with the handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

using namespace engine;

namespace {

class ObjectStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Debug::SetConsoleEnabled(false);
    }
    void TearDown() override {
        Engine::Reset();
        Debug::SetConsoleEnabled(true);
    }
};

TEST_F(ObjectStorageTest, ABuilderSeesTheVariantItIsBuiltForAndNestedBuildsKeepTheirOwn) {
    std::vector<int> seen;
    const Template inner = Templates::Register(
        "storage_inner", [&](GameObject&) { seen.push_back(Templates::BuildingVariant()); });
    const Template outer = Templates::Register("storage_outer", [&](GameObject& root) {
        seen.push_back(Templates::BuildingVariant());
        Instantiate(inner, root.transform());                                      // all variants
        Instantiate(inner, Vector3(0.0f), Quat::Identity(), root.transform(), 1);  // its own
        seen.push_back(Templates::BuildingVariant());  // the outer build's again
    });
    EXPECT_EQ(Templates::BuildingVariant(), Templates::kAllVariants);
    ASSERT_NE(Instantiate(outer, Vector3(0.0f), Quat::Identity(), nullptr, 3), nullptr);
    ASSERT_NE(Instantiate(outer), nullptr);
    // A negative variant is no variant: every one is built.
    ASSERT_NE(Instantiate(outer, Vector3(0.0f), Quat::Identity(), nullptr, -7), nullptr);
    const int all = Templates::kAllVariants;
    EXPECT_EQ(seen, (std::vector<int>{3, all, 1, 3, all, all, 1, all, all, all, 1, all}));
    EXPECT_EQ(Templates::BuildingVariant(), all);
}

TEST_F(ObjectStorageTest, AFailedBuildGivesTheOuterVariantBack) {
    const Template broken = Templates::Register(
        "storage_broken", [](GameObject&) { throw std::runtime_error("no parts"); });
    int after = 0;
    const Template outer = Templates::Register("storage_outer2", [&](GameObject& root) {
        EXPECT_EQ(Instantiate(broken, Vector3(0.0f), Quat::Identity(), root.transform(), 0),
                  nullptr);
        after = Templates::BuildingVariant();
    });
    ASSERT_NE(Instantiate(outer, Vector3(0.0f), Quat::Identity(), nullptr, 2), nullptr);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(Templates::BuildingVariant(), Templates::kAllVariants);
}

TEST_F(ObjectStorageTest, TagsReadAndCompareLikeStrings) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    EXPECT_EQ(a->tag, "Untagged");
    EXPECT_TRUE(a->CompareTag("Untagged"));
    const std::string team = "TeamB";
    a->tag = team;
    b->tag = "TeamB";
    EXPECT_EQ(a->tag, b->tag);
    EXPECT_EQ(a->tag, team);
    EXPECT_TRUE(b->CompareTag(std::string_view("TeamB")));
    EXPECT_FALSE(b->CompareTag("TeamA"));
    b->tag = "";  // an empty tag is a tag like any other
    EXPECT_EQ(b->tag.str(), "");
    EXPECT_FALSE(a->tag == b->tag);
    const std::string copy = a->tag;
    std::ostringstream printed;
    printed << a->tag;
    EXPECT_EQ(copy, "TeamB");
    EXPECT_EQ(printed.str(), "TeamB");
    EXPECT_EQ(GameObject::FindWithTag("TeamB"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("").size(), 1u);
}

TEST_F(ObjectStorageTest, TheDestroyFlagBelongsToTheObjectNotToItsSlot) {
    GameObject* doomed = GameObject::Create("doomed");
    Ref<GameObject> ref = doomed;
    EXPECT_FALSE(doomed->IsDestroyRequested());
    Destroy(doomed);
    EXPECT_TRUE(doomed->IsDestroyRequested());
    Engine::Get().Frame(0.01f);
    EXPECT_FALSE(ref);
    // Objects made afterwards take the freed slots and start without the request.
    for (int i = 0; i < 8; ++i) {
        GameObject* fresh = GameObject::Create("fresh");
        EXPECT_FALSE(fresh->IsDestroyRequested());
        EXPECT_FALSE(fresh->transform()->IsDestroyRequested());
    }
    EXPECT_FALSE(ref);
}

}  // namespace

TEST(ObjectStorageMemory, AfterTheWorldIsGoneNewObjectsFillTheHandleTableFromItsStart) {
    Engine::Reset();
    std::vector<GameObject*> made;
    for (int i = 0; i < 64; ++i) made.push_back(GameObject::Create("slot_probe"));
    uint32_t lowest = made.front()->HandleSlot();
    for (GameObject* go : made) lowest = std::min(lowest, go->HandleSlot());
    const Ref<GameObject> stale(made.back());
    // Torn down in creation order: the last slot freed is the highest, which a plain free list
    // would hand out first.
    Engine::Reset();
    GameObject* next = GameObject::Create("slot_probe");
    EXPECT_LE(next->HandleSlot(), lowest);
    EXPECT_EQ(stale.Get(), nullptr);  // a slot reused later still refuses its old handles
    Engine::Reset();
}
