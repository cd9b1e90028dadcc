#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CReporter;
class CTalvexDoc;
class CTxObject;

// The objects of a document as a list a user arranges: named, hidden, locked, reordered,
// copied. The first object lies in front of the others, as the stage stacks them. Nothing
// here writes into an object it does not name: a default name follows the object's
// number, so it stays when others move, come or go.

// The object's name, or "Object N" while it has none: N is its object number (its place
// in the file, counting from 1, when the document was opened; the next number for an
// object added since).
std::string ObjectName(const CTalvexDoc& doc, std::size_t index);
std::string DefaultObjectName(const CTalvexDoc& doc, std::size_t index);
std::string DefaultObjectName(std::uint32_t number);
// These set keys of the reserved text, and change nothing in a foreign text.
void SetObjectName(CTxObject& object, const std::string& name);
bool IsObjectHidden(const CTxObject& object);
bool IsObjectLocked(const CTxObject& object);
// Sets a switch kept in the reserved text ("hidden", "locked").
void SetObjectFlag(CTxObject& object, const char* key, bool bOn);

// Moves object `from` to position `to`.
void MoveObject(CTalvexDoc& doc, std::size_t from, std::size_t to);
// Puts `object` at position `at`, with a new object number.
void InsertObject(CTalvexDoc& doc, std::size_t at, std::unique_ptr<CTxObject> object);

// Moves every key, and so the path, by (dx, dy) scene units.
void OffsetObject(CTxObject& object, double dx, double dy);

// A document of the scene's values and the one object, as an undo state writes it (no
// key picked), the object named as it shows: what the clipboard carries.
std::vector<std::uint8_t> WriteObjectDocument(CTalvexDoc& doc, std::size_t index);
// The object of a one-object document read from outside (the clipboard), checked as any
// file is; nothing, and a message for the user, for bytes that are no such document.
std::unique_ptr<CTxObject> ReadObjectDocument(const std::vector<std::uint8_t>& bytes, CReporter& reporter);
// A copy of object `index`, named as it shows, with its picture holders.
std::unique_ptr<CTxObject> CloneObject(CTalvexDoc& doc, std::size_t index);

inline constexpr const char* kNotAnObjectMessage = "The clipboard holds no Talvex object that can be pasted.";
