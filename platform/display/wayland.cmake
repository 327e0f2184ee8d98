# The Wayland back end and the program that uses it. Debian ships the Wayland
# client library and xkbcommon only as shared libraries, and the X11 program
# is one static executable that maps no shared library: so the Wayland back
# end lives in a program of its own, gallery-wayland, which links the window
# system's archives as gallery does but the C library and the Wayland
# libraries shared. gallery execs it when it chooses Wayland (see
# platform/framework/main/backend_choice.cpp); bench/README.md has the figures
# behind this.
include(GNUInstallDirs)
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client wayland-cursor xkbcommon)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)

# The C glue of a protocol from its XML: a header and the interface tables.
function(add_wayland_protocol target xml)
  get_filename_component(name ${xml} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-protocols)
  add_custom_command(OUTPUT ${dir}/${name}-client.h ${dir}/${name}.c
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                     COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${dir}/${name}-client.h
                     COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${dir}/${name}.c
                     DEPENDS ${xml} VERBATIM)
  target_sources(${target} PRIVATE ${dir}/${name}-client.h ${dir}/${name}.c)
  target_include_directories(${target} PUBLIC ${dir})
endfunction()

file(GLOB WAYLAND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/display/wayland_*.cpp)
add_library(winsys_wayland STATIC ${WAYLAND_SOURCES})
foreach(xml stable/xdg-shell/xdg-shell.xml stable/viewporter/viewporter.xml
            staging/fractional-scale/fractional-scale-v1.xml
            unstable/xdg-decoration/xdg-decoration-unstable-v1.xml
            unstable/primary-selection/primary-selection-unstable-v1.xml
            unstable/text-input/text-input-unstable-v3.xml)
  add_wayland_protocol(winsys_wayland ${WAYLAND_PROTOCOLS_DIR}/${xml})
endforeach()
target_link_libraries(winsys_wayland PUBLIC winsys PkgConfig::WAYLAND)

add_executable(gallery-wayland platform/framework/main/wayland_main.cpp $<TARGET_OBJECTS:program_main>
                               $<TARGET_OBJECTS:testapp>)
target_link_libraries(gallery-wayland PRIVATE winsys_wayland winsys)
if(NOT GALLERY_SANITIZE)
  set_target_properties(gallery-wayland PROPERTIES LINK_WINSYS_STATICALLY ON LINK_C_LIBRARY_SHARED ON
                                                   LINK_DEPENDS ${STARTUP_ORDER})
  target_sources(gallery-wayland PRIVATE platform/framework/main/dbus_without_systemd.cpp)
endif()
# gallery finds it beside itself in the build tree and here once installed.
set(GALLERY_HELPER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/gallery)
install(TARGETS gallery-wayland RUNTIME DESTINATION ${GALLERY_HELPER_DIR})
file(RELATIVE_PATH helper_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/gallery)
target_compile_definitions(gallery PRIVATE GALLERY_HELPER_FROM_BINDIR="${helper_from_bindir}")
