# Installing the game: `cmake --install BUILD --prefix PREFIX` puts, in the GNU layout,
#   bin/orbdream
#   share/orbdream/assets/                  the authored assets and the text font
#   share/applications/orbdream.desktop
#   share/icons/hicolor/<N>x<N>/apps/orbdream.png
# The installed binary finds share/orbdream/assets from its own folder (engine/core/resources.cpp),
# so it needs no --assets; the save stays in the player's XDG data folder.
# Included at the end of CMakeLists.txt: it wires itself to the orbdream and orbdream_tests targets.
include(GNUInstallDirs)

# --- The icon -----------------------------------------------------------------------------------
# Drawn at build time by the engine's procedural images (tools/icons/), at every size the
# freedesktop icon theme names for applications.
file(GLOB ORBDREAM_ICON_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../tools/icons/*.cpp)
add_executable(orbdream_icons ${ORBDREAM_ICON_TOOL_SOURCES})
target_link_libraries(orbdream_icons PRIVATE orbdream_engine)

set(ORBDREAM_ICON_SIZES 16 24 32 48 64 128 256 512)
set(ORBDREAM_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(ORBDREAM_ICON_FILES)
foreach(size IN LISTS ORBDREAM_ICON_SIZES)
  list(APPEND ORBDREAM_ICON_FILES ${ORBDREAM_ICON_DIR}/${size}x${size}/apps/orbdream.png)
endforeach()
add_custom_command(OUTPUT ${ORBDREAM_ICON_FILES}
  COMMAND orbdream_icons ${ORBDREAM_ICON_DIR} ${ORBDREAM_ICON_SIZES}
  DEPENDS orbdream_icons
  COMMENT "Drawing the game's icons"
  VERBATIM)
add_custom_target(orbdream_icon_files ALL DEPENDS ${ORBDREAM_ICON_FILES})

# --- What is installed --------------------------------------------------------------------------
# The assets come from the source tree (the build folder's copy may keep files since removed
# there), with the same DejaVu fonts the build copies beside them.
if(NOT DEFINED DEJAVU_DIR)
  set(DEJAVU_DIR /usr/share/fonts/truetype/dejavu)
endif()
set(ORBDREAM_INSTALL_ASSETS ${CMAKE_INSTALL_DATADIR}/orbdream/assets)
install(TARGETS orbdream RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${ORBDREAM_INSTALL_ASSETS})
install(FILES ${DEJAVU_DIR}/DejaVuSans.ttf ${DEJAVU_DIR}/DejaVuSans-Bold.ttf DESTINATION ${ORBDREAM_INSTALL_ASSETS}/Fonts)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/orbdream.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${ORBDREAM_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# --- The install test -----------------------------------------------------------------------------
# tests/game/install_test.cpp installs this very build into a temporary prefix and runs the result.
target_compile_definitions(orbdream_tests PRIVATE
  ORBDREAM_BUILD_DIR="${CMAKE_BINARY_DIR}"
  ORBDREAM_CMAKE_COMMAND="${CMAKE_COMMAND}")
if(NOT ORBDREAM_TSAN)
  add_dependencies(orbdream_tests orbdream_icon_files)
endif()
