; The Windows installer: Korvalen for the current user (no administrator needed) or for all users,
; a Start menu entry, an uninstaller listed under Apps, and the association of the program's own
; tournament file when that format is built in.
; makensis is given: VERSION (1.2.3), STAGE (the folder with the files to install), OUTFILE, and
; OWN_FILE_EXTENSION (".korvalen") when the program opens its own tournament files.
; Silent: korvalen-setup.exe /S [/CurrentUser | /AllUsers] [/D=C:\folder]

; 64-bit like the program, so that it runs where only 64-bit Windows programs run (Wine without its
; 32-bit part too).
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Korvalen"
!define PUBLISHER "Korvalen maintainers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvalen"

; Highest: an administrator may choose all users (and is asked to confirm), anyone else installs
; for themselves without being asked.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "Software\${PRODUCT}\Installer"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallDir"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "Software\${PRODUCT}\Installer"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Korvalen"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${STAGE}\korvalen.ico"
!define MUI_UNICON "${STAGE}\korvalen.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\korvalen.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Korvalen"
    SetOutPath "$INSTDIR"
    File "${STAGE}\korvalen.exe"
    File "${STAGE}\korvalen.ico"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\THIRD-PARTY.txt"
    File "${STAGE}\LGPL-3.txt"
    File "${STAGE}\README.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; $SMPROGRAMS is the user's or the common Start menu, by the install mode. The entry starts the
    ; program in the documents folder (the user's, or the public one for all users), where a file
    ; dialog opened before any table then starts: the installation folder holds no tables, and for
    ; all users it cannot be written.
    SetOutPath "$DOCUMENTS"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\korvalen.exe" "" "$INSTDIR\korvalen.exe" 0
    SetOutPath "$INSTDIR"

    ; SHCTX is HKCU or HKLM, by the install mode. The program keeps its own settings in a key beside
    ; (Software\korvalen\korvalen: the names are not case-sensitive), which the uninstaller leaves.
    WriteRegStr SHCTX "Software\${PRODUCT}\Installer" "InstallDir" "$INSTDIR"
    WriteRegStr SHCTX "Software\${PRODUCT}\Installer" "InstallMode" "$MultiUser.InstallMode"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvalen.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

    ; "Open with" knows the program for table files, without taking .txt from other editors.
    WriteRegStr SHCTX "Software\Classes\Applications\korvalen.exe\shell\open\command" "" '"$INSTDIR\korvalen.exe" "%1"'
    WriteRegStr SHCTX "Software\Classes\Applications\korvalen.exe" "FriendlyAppName" "${PRODUCT}"
    WriteRegStr SHCTX "Software\Classes\.txt\OpenWithList\korvalen.exe" "" ""
!ifdef OWN_FILE_EXTENSION
    WriteRegStr SHCTX "Software\Classes\${OWN_FILE_EXTENSION}" "" "Korvalen.Tournament"
    WriteRegStr SHCTX "Software\Classes\Korvalen.Tournament" "" "Турнир Korvalen"
    WriteRegStr SHCTX "Software\Classes\Korvalen.Tournament\DefaultIcon" "" "$INSTDIR\korvalen.exe,0"
    WriteRegStr SHCTX "Software\Classes\Korvalen.Tournament\shell\open\command" "" '"$INSTDIR\korvalen.exe" "%1"'
!endif
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\korvalen.exe"
    Delete "$INSTDIR\korvalen.ico"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY.txt"
    Delete "$INSTDIR\LGPL-3.txt"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    DeleteRegKey SHCTX "Software\${PRODUCT}\Installer"
    DeleteRegKey SHCTX "Software\Classes\Applications\korvalen.exe"
    DeleteRegKey SHCTX "Software\Classes\.txt\OpenWithList\korvalen.exe"
!ifdef OWN_FILE_EXTENSION
    ReadRegStr $0 SHCTX "Software\Classes\${OWN_FILE_EXTENSION}" ""
    StrCmp $0 "Korvalen.Tournament" 0 +2
        DeleteRegKey SHCTX "Software\Classes\${OWN_FILE_EXTENSION}"
    DeleteRegKey SHCTX "Software\Classes\Korvalen.Tournament"
!endif
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
