# The Wayland libraries and the C glue of Wayland protocols, for the Wayland
# back end (platform/display/wayland), its tests and its benchmarks.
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
