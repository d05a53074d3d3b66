// Text dump of a whole score: every object's class and dump lines, indented by containment.
#pragma once
#include <string>
#include <vector>

class CMusicDoc;
class CNoteObject;

// The dump of a score, one line per object header and field.
std::vector<std::string> DumpScore(const CMusicDoc& score);
// The dump of one object and everything it contains, at an indentation depth.
void DumpObject(const CNoteObject& obj, int depth, std::vector<std::string>& out);
