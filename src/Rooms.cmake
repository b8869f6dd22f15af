# The core's rooms, bottom up: a room may include only the rooms before it that it names in its
# own CMakeLists.txt. Shared by the program's build and the fuzz build.
set(KORVALEN_CORE_ROOMS model files gamefile grid tables season document export)
