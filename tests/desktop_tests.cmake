# The tests of the desktop program beside the unit tests (Linux, and Windows under Wine): the
# long run of the rules, the headless driver's recorded scripts, where the installed game finds
# its archive, and the sound player.
fm_test(soak_test fm_machine)
if(TARGET fruit-sim)
  add_test(NAME fruit_sim_test
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/fruit_sim_test.sh $<TARGET_FILE:fruit-sim>
                   ${PROJECT_SOURCE_DIR}/tests/fixtures)
endif()
fm_test(archive_location_test fm_archive)
fm_test(sound_test fm_sound fm_archive)  # archive/paths.h names the disk driver's file
