; The setup program of Alturo for Windows: alturo.exe, alturo-batch.exe, the example point files
; and an uninstaller, installed for the current user (no administrator needed).
;
;   makensis -DVERSION=1.0.0 -DALTURO_EXE=... -DBATCH_EXE=... -DICON=... -DEXAMPLES=examples.nsh
;            -DOUTFILE=alturo-setup-1.0.0.exe alturo.nsi
;
; EXAMPLES names a file with two macros, AlturoInstallExamples and AlturoRemoveExamples, that
; install and remove each example file by name: the uninstaller removes the files the setup
; program put there and nothing a user added.

; alturo.exe is a 64-bit program: so is its setup program, which runs where it runs.
Target amd64-unicode
!include MUI2.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Alturo"
; Help > Examples Data Folder... opens this folder.
!define EXAMPLES_DIR "$APPDATA\Alturo\Examples Data"

Name "Alturo"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Alturo"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Alturo"
VIAddVersionKey "FileDescription" "Alturo setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "Alturo"
VIAddVersionKey "LegalCopyright" "Alturo"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\alturo.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!include "${EXAMPLES}"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Alturo"
    SetOutPath "$INSTDIR"
    File "/oname=alturo.exe" "${ALTURO_EXE}"
    File "/oname=alturo-batch.exe" "${BATCH_EXE}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    SetOutPath "${EXAMPLES_DIR}"
    !insertmacro AlturoInstallExamples

    ; The working folder of the shortcut is the examples, where the open dialog starts.
    SetOutPath "${EXAMPLES_DIR}"
    CreateShortCut "$SMPROGRAMS\Alturo.lnk" "$INSTDIR\alturo.exe" "" "$INSTDIR\alturo.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Alturo"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Alturo"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\alturo.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the setup program installed. The user's settings (HKCU\Software\Alturo) and any
; file the user put into the examples folder stay; folders go only when they are left empty.
Section "Uninstall"
    Delete "$SMPROGRAMS\Alturo.lnk"
    !insertmacro AlturoRemoveExamples
    RMDir "${EXAMPLES_DIR}"
    RMDir "$APPDATA\Alturo"
    Delete "$INSTDIR\alturo.exe"
    Delete "$INSTDIR\alturo-batch.exe"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
