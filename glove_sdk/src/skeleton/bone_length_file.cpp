/*
 * Parses two kinds of glove XML file with pugixml, both through LoadDocument, which checks the
 * syntax and the root name before any value is read. Each reader gathers its values in a local
 * container and assigns the caller's output only after its last check, so a false result leaves
 * that output unchanged. Bones and joints are recognised by position and attributes, not by tag
 * name, and nodes that are not elements, such as comments, are skipped.
 */
#include "skeleton/bone_length_file.h"

#include <cstring>
#include <pugixml.hpp>

namespace KOVA::detail {
namespace {

constexpr const char* kRoot = "LeapMotionGlove";

bool LoadDocument(const std::filesystem::path& file, pugi::xml_document& doc, std::string& error) {
  const pugi::xml_parse_result parsed = doc.load_file(file.c_str());
  if (!parsed) {
    error = file.string() + ": not a readable XML file (" + parsed.description() + " at byte " +
            std::to_string(parsed.offset) + ")";
    return false;
  }
  const pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), kRoot) != 0) {
    error = file.string() + ": root element is <" + root.name() + ">, expected <" + kRoot + ">";
    return false;
  }
  return true;
}

// "GloveSide ... > element #n <name>": where in the file a fault is.
std::string Where(const std::filesystem::path& file, const pugi::xml_node& side,
                  const pugi::xml_node& element, int index) {
  return file.string() + ": " + side.attribute("GloveSide").value() + " element " +
         std::to_string(index) + " <" + element.name() + ">";
}

}  // namespace

bool ReadLeftBoneLengths(const std::filesystem::path& file, BoneLengths& metres,
                         std::string& error) {
  pugi::xml_document doc;
  if (!LoadDocument(file, doc, error)) return false;
  BoneLengths found{};
  // Runs on across all left-glove elements, so two of them with five lengths each fill the array
  // together. The index below restarts at 0 in each and serves only the error text.
  size_t count = 0;
  for (const pugi::xml_node side : doc.document_element().children()) {
    if (side.type() != pugi::node_element) continue;
    // pugixml gives an empty string for a missing attribute, so a side without GloveSide is
    // skipped here, not reported.
    if (std::strcmp(side.attribute("GloveSide").value(), "GM_LeftGlove") != 0) continue;
    int index = 0;
    for (const pugi::xml_node bone : side.children()) {
      if (bone.type() != pugi::node_element) continue;
      const pugi::xml_attribute length = bone.attribute("length");
      if (!length) {
        error = Where(file, side, bone, index) + " has no \"length\" attribute";
        return false;
      }
      float centimetres = 0;
      if (!ParseFiniteFloat(length.value(), centimetres)) {
        error = Where(file, side, bone, index) + " has length \"" + length.value() +
                "\", which is not a number";
        return false;
      }
      // Centimetres to metres: 4.5 is stored as 0.045. Lengths past the tenth are not stored but
      // have already been parsed, so a malformed eleventh one still fails the file.
      if (count < found.size()) found[count] = centimetres / 100.0f;
      ++count;
      ++index;
    }
  }
  if (count < found.size()) {
    error = file.string() + ": " + std::to_string(count) + " GM_LeftGlove lengths found, 10 needed";
    return false;
  }
  metres = found;
  return true;
}

bool ReadJointPositions(const std::filesystem::path& file, std::vector<JointPosition>& positions,
                        std::string& error) {
  pugi::xml_document doc;
  if (!LoadDocument(file, doc, error)) return false;
  std::vector<JointPosition> found;
  for (const pugi::xml_node side : doc.document_element().children()) {
    if (side.type() != pugi::node_element) continue;
    int index = 0;
    for (const pugi::xml_node joint : side.children()) {
      if (joint.type() != pugi::node_element) continue;
      JointPosition p;
      // The two arrays pair each attribute name with the field it fills, so the three axes share
      // one check and the first missing or unreadable one ends the read.
      const char* names[] = {"X", "Y", "Z"};
      float* values[] = {&p.X, &p.Y, &p.Z};
      for (int axis = 0; axis < 3; ++axis) {
        const pugi::xml_attribute a = joint.attribute(names[axis]);
        if (!a || !ParseFiniteFloat(a.value(), *values[axis])) {
          error =
              Where(file, side, joint, index) + " has no numeric \"" + names[axis] + "\" attribute";
          return false;
        }
      }
      found.push_back(p);
      ++index;
    }
  }
  positions = std::move(found);
  return true;
}

}  // namespace KOVA::detail
