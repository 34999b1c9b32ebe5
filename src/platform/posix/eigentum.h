#pragma once
// A file the program creates belongs to those whose data it is: it takes owner, group and
// permissions from a model (see Plattform::oeffnen).
#include <string>

namespace fael::posix {

// Gives the file just created at pfad, open as fd, the owner, group and read and write
// permissions of vorbild (in any letter case), or where there is none those of pfad's
// directory without its execute permissions. Throws where the model cannot be asked or root
// is refused the owner; the file is then removed again, since a file its users could not
// write is worse than none.
void wie_vorbild(int fd, const std::string& pfad, const std::string& vorbild);
// The same for a folder just created, open as fd, which may besides be entered by whoever may
// read it; the folder is removed again where that fails.
void ordner_wie_vorbild(int fd, const std::string& pfad, const std::string& vorbild);

}  // namespace fael::posix
