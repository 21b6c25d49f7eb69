# SPDX-License-Identifier: MIT
# The fixture promotion server: a small library the desktop host and the tests both link.
add_library(encore_promo_server STATIC ${CMAKE_CURRENT_LIST_DIR}/promo_server.cpp)
target_include_directories(encore_promo_server PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(encore_promo_server PUBLIC encore_engine PRIVATE encore::httplib PkgConfig::PNG)
target_compile_definitions(encore_promo_server PRIVATE
  ENCORE_PROMO_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/assets/fixtures/promo")
encore_warnings(encore_promo_server)
