# The tests of the desktop program beside the unit tests (Linux, and Windows under Wine): the
# long run of the rules, the headless driver's recorded scripts, where the installed game finds
# its archive, and the sound player.
fm_test(soak_test fm_machine)
if(TARGET fruit-sim)
  add_test(NAME fruit_sim_test
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/tools/fruit_sim_test.sh $<TARGET_FILE:fruit-sim>
                   ${PROJECT_SOURCE_DIR}/tests/fixtures)
  # The payout's largest win against every stop the driver can reach by play.
  fm_test(largest_win_test fm_machine)
  target_compile_definitions(largest_win_test PRIVATE FM_FRUIT_SIM="$<TARGET_FILE:fruit-sim>")
  add_dependencies(largest_win_test fruit-sim)
endif()
fm_test(archive_location_test fm_archive archive_testing)
fm_test(sound_test fm_sound fm_archive archive_testing)  # archive/paths.h names the disk driver's file
