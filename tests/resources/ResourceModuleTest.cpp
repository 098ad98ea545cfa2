/*
 * Tests ResourceModule lookups against the entries of TestResources. Find needs type, name and
 * language to match exactly, and string names compare without regard to case. FindDefault, given
 * no language, prefers the neutral entry, then English, then the first one found.
 */
#include "resources/ResourceModule.h"

#include <gtest/gtest.h>

#include <string>

// Module the lookups below run against; the expected texts and languages describe its entries.
const ResourceModule& TestResources();

namespace {

std::string Text(const ResourceEntry* entry) {
    // Null gives an empty string, so a failed lookup shows as a text mismatch instead of a crash.
    return entry ? std::string(reinterpret_cast<const char*>(entry->data), entry->size) : "";
}

TEST(ResourceModule, FindsByTypeNameAndLanguage) {
    const ResourceModule& module = TestResources();
    const ResourceKey xsl = ResourceKey::Name("xsl");  // names ignore case
    EXPECT_EQ(Text(module.Find(xsl, ResourceKey::Number(100), 1033)), "<xsl:stylesheet/>\n");
    EXPECT_EQ(module.Find(xsl, ResourceKey::Number(100), 1031), nullptr);
    EXPECT_EQ(module.Find(xsl, ResourceKey::Number(101), 1033), nullptr);
    // The same number under another type is a different resource.
    EXPECT_EQ(module.Find(resource_type::Html, ResourceKey::Number(100), 1033), nullptr);
    EXPECT_NE(module.Find(resource_type::Html, ResourceKey::Name("index.HTM"), kLanguageNeutral),
              nullptr);
}

TEST(ResourceModule, DefaultChoiceIsNeutralThenEnglishThenFirst) {
    const ResourceModule& module = TestResources();
    const ResourceEntry* neutral =
        module.FindDefault(resource_type::Html, ResourceKey::Name("Index.htm"));
    ASSERT_NE(neutral, nullptr);
    EXPECT_EQ(neutral->language, kLanguageNeutral);

    // String block 1 exists in English and German: English is chosen.
    const ResourceEntry* block1 = module.FindDefault(resource_type::String, ResourceKey::Number(1));
    ASSERT_NE(block1, nullptr);
    EXPECT_EQ(block1->language, kLanguageEnglishUS);

    // Block 4 (string 60) exists only in French.
    const ResourceEntry* block4 = module.FindDefault(resource_type::String, ResourceKey::Number(4));
    ASSERT_NE(block4, nullptr);
    EXPECT_EQ(block4->language, 1036);

    // Block 99 exists in no language, so FindDefault gives null.
    EXPECT_EQ(module.FindDefault(resource_type::String, ResourceKey::Number(99)), nullptr);
}

}  // namespace
