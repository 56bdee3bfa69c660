// The sample profile (tests/fixtures/profile/): a whole profile with every element kind of the
// document, as plain text and as a container enciphered with a test pass phrase.
#pragma once

#include "HalberdConfig.h"

#include <memory>
#include <string>

namespace rbtest {

// The pass phrase the enciphered sample is keyed with (a test setting, nothing else uses it).
constexpr const char kSamplePassPhrase[] = "sample profile pass phrase";

// Paths of the plain text and of the container.
std::string SampleProfilePath();
std::string SampleContainerPath();
// The plain text, byte for byte as the model writes it.
std::string SampleProfileText();
// A root that imported the sample (the test fails when it does not import).
std::unique_ptr<CHalberdConfig> LoadSampleProfile();
// What root writes as a whole document (parent -1), or "<throws: message>".
std::string ProfileDocumentText(const IHalberdConfig& root);

}  // namespace rbtest
