# End-to-end tests of the real binary on a virtual display (Xvfb + xdotool).
find_package(X11 REQUIRED)
add_executable(closewin ${CMAKE_CURRENT_LIST_DIR}/closewin.c)
target_link_libraries(closewin PRIVATE X11::X11)

add_test(NAME e2e.smoke
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/smoke.sh $<TARGET_FILE:Sprindle> $<TARGET_FILE:closewin>)
# The GL driver, loaded and unloaded at run time, leaves allocations LeakSanitizer
# cannot attribute; leaks are checked by the unit tests.
set_tests_properties(e2e.smoke PROPERTIES TIMEOUT 120 RESOURCE_LOCK real_window ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")

find_program(MINGW_CXX x86_64-w64-mingw32-g++)
if(MINGW_CXX)
  add_test(NAME e2e.win32_cross COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/win32_cross.sh ${CMAKE_SOURCE_DIR})
endif()

add_executable(compare_frames ${CMAKE_CURRENT_LIST_DIR}/compare_frames.cpp)
target_link_libraries(compare_frames PRIVATE cocos2d_core)
add_test(NAME e2e.sample
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/sample.sh $<TARGET_FILE:Sprindle> $<TARGET_FILE:compare_frames>
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(e2e.sample PROPERTIES TIMEOUT 180 RESOURCE_LOCK real_window ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
