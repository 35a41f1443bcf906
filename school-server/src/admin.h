// `kelo-school-server admin COMMAND ...`: the school's administration commands.
#pragma once

namespace school {

// argv holds the command's name and its flags.
int runAdmin(int argc, char** argv);

}  // namespace school
