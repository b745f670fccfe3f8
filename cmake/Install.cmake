# What `cmake --install` puts under the prefix: the two libraries, the public headers, a CMake package with the
# imported targets velm::host, velm::base and velm::headers, and a pkg-config file. Both describe the prefix relative
# to where they lie, so a tree may be installed with --prefix anywhere and moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(velm_headers PROPERTIES EXPORT_NAME headers)
set_target_properties(velm_host PROPERTIES EXPORT_NAME host)
set_target_properties(velm_base PROPERTIES EXPORT_NAME base)
install(TARGETS velm_headers velm_host velm_base EXPORT velm-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/velm DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/velm)
install(EXPORT velm-targets NAMESPACE velm:: FILE velmTargets.cmake DESTINATION ${package_dir})
configure_package_config_file(cmake/velmConfig.cmake.in velmConfig.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(velmConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/velmConfig.cmake ${PROJECT_BINARY_DIR}/velmConfigVersion.cmake
  DESTINATION ${package_dir})

set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VELM_PKGCONFIG_PREFIX /${pkgconfig_dir} /)
string(REGEX REPLACE "/$" "" VELM_PKGCONFIG_PREFIX ${VELM_PKGCONFIG_PREFIX})
configure_file(cmake/velm.pc.in velm.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velm.pc DESTINATION ${pkgconfig_dir})
