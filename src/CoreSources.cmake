# The core's sources, listed once for the program's build and for the fuzz build.
set(KORVALEN_CORE_SOURCES
    model/Convert.cpp
    model/Cp1251.cpp
    model/Errors.cpp
    model/GameHistory.cpp
    model/LineReader.cpp
    model/Progress.cpp
    model/TableFile.cpp
    model/TeamListFile.cpp
    model/TeamStore.cpp
    tables/CommandHistory.cpp
    tables/CrossTable.cpp
    tables/LayoutTexts.cpp
    tables/NameIndex.cpp
    tables/OpenTable.cpp
    tables/RecordGame.cpp
    tables/Recovery.cpp
    tables/Standings.cpp
    tables/StringGrid.cpp
    tables/TableExport.cpp
    tables/TeamRows.cpp
    tables/Tournament.cpp
    tables/TournamentCommands.cpp
    tables/Workers.cpp
)

# Reading and saving files: the one part of the core that differs by system.
if(WIN32)
    list(APPEND KORVALEN_CORE_SOURCES model/FileIoWindows.cpp model/WindowsErrors.cpp)
else()
    list(APPEND KORVALEN_CORE_SOURCES model/FileIo.cpp model/InPlaceSave.cpp model/PosixFile.cpp)
endif()
