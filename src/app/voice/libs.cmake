# The system voice speaks through Qt's text-to-speech (speech-dispatcher on Linux).
find_package(Qt6 REQUIRED COMPONENTS TextToSpeech)
target_link_libraries(wexmoor-core PUBLIC Qt6::TextToSpeech)

# The English recogniser and the wake word: pocketsphinx. Debian's .pc names an include folder
# that does not exist, so the headers and libraries are found directly.
find_path(POCKETSPHINX_INCLUDE pocketsphinx.h PATH_SUFFIXES pocketsphinx REQUIRED)
find_path(SPHINXBASE_INCLUDE sphinxbase/cmd_ln.h PATH_SUFFIXES x86_64-linux-gnu ${CMAKE_LIBRARY_ARCHITECTURE} REQUIRED)
find_library(POCKETSPHINX_LIB pocketsphinx REQUIRED)
find_library(SPHINXBASE_LIB sphinxbase REQUIRED)
# Only the files that use them see these headers.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/audio/ReconnaisseurPocketsphinx.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/MotAppelPocketsphinx.cpp
  TARGET_DIRECTORY wexmoor-core PROPERTIES
  COMPILE_OPTIONS "-isystem;${POCKETSPHINX_INCLUDE};-isystem;${SPHINXBASE_INCLUDE};-isystem;${SPHINXBASE_INCLUDE}/sphinxbase")
target_link_libraries(wexmoor-core PUBLIC ${POCKETSPHINX_LIB} ${SPHINXBASE_LIB})

# The microphone courtesy asks the sound server (PulseAudio, or PipeWire's PulseAudio service)
# who records from the default input.
find_library(PULSE_LIB pulse REQUIRED)
target_link_libraries(wexmoor-core PUBLIC ${PULSE_LIB})

# Dictation typed into other applications (XTEST through libxdo) and the voice keys heard while
# another application is in front (XInput2 raw events).
find_library(XDO_LIB xdo REQUIRED)
find_library(XTST_LIB Xtst REQUIRED)
find_library(XI_LIB Xi REQUIRED)
find_library(X11_LIB X11 REQUIRED)
target_link_libraries(wexmoor-core PUBLIC ${XDO_LIB} ${XTST_LIB} ${XI_LIB} ${X11_LIB})

# The realtime voice session talks to its provider over a WebSocket.
target_link_libraries(wexmoor-core PUBLIC harlunekit-websocket)

# Whether the keyboard layout makes right Alt the AltGr key: XKB's keymap of the X display.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon xkbcommon-x11 xcb)
target_link_libraries(wexmoor-core PUBLIC PkgConfig::XKBCOMMON)

# The microphone's rate is converted for the recognisers and the realtime wire by libsamplerate.
find_library(SAMPLERATE_LIB samplerate REQUIRED)
target_link_libraries(wexmoor-core PUBLIC ${SAMPLERATE_LIB})
