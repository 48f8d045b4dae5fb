# The sound cues: mkcues synthesises each assets/cues/<name>.cue into <build>/cues/<name>.wav,
# and cue_data embeds the WAVE files in the program's read-only data, so that the game opens
# no sound file. Symbols: fm_cue_<name> (the bytes) and fm_cue_<name>_size for each file.
# The page instead makes its cues itself from the recipes (sound/synth/, as mkcues does) after its
# first frame: it fetches them in one small file, fruit-machine.recipes, each recipe after a
# "%cue <name>" line, in the order of FM_CUE_NAMES: the order of kCueFiles in sound/cue_table.h
# (short cues first, the long payout jingles last).
include(${PROJECT_SOURCE_DIR}/cmake/embed.cmake)

set(FM_CUE_NAMES
  R_1 R_2 R_3 R_4 R_5 R_6 R_7 R_8 R_9 R_10 R_19 R_20 R_21 R_11 R_12 R_13 R_14 R_15 R_16 R_17 R_18
  default)
set(FM_CUE_DIR ${PROJECT_BINARY_DIR}/cues)

set(fm_cue_recipes)
set(fm_cue_waves)
foreach(name ${FM_CUE_NAMES})
  list(APPEND fm_cue_recipes ${CMAKE_CURRENT_SOURCE_DIR}/cues/${name}.cue)
  list(APPEND fm_cue_waves ${FM_CUE_DIR}/${name}.wav)
endforeach()

add_custom_command(
  OUTPUT ${fm_cue_waves}
  COMMAND mkcues ${FM_CUE_DIR} ${fm_cue_recipes}
  DEPENDS mkcues ${fm_cue_recipes}
  COMMENT "Synthesising the sound cues"
  VERBATIM)

fm_embed(cue_data fm_cue_ ${fm_cue_waves})

# The page's recipe file, written again whenever a recipe changes.
set(FM_CUE_RECIPES ${PROJECT_BINARY_DIR}/fruit-machine.recipes)
set(fm_recipe_text "")
foreach(recipe ${fm_cue_recipes})
  get_filename_component(name ${recipe} NAME_WE)
  file(READ ${recipe} text)
  if(NOT text MATCHES "\n$")
    string(APPEND text "\n")
  endif()
  string(APPEND fm_recipe_text "%cue ${name}\n${text}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fm_cue_recipes})
file(WRITE ${FM_CUE_RECIPES}.tmp "${fm_recipe_text}")
file(COPY_FILE ${FM_CUE_RECIPES}.tmp ${FM_CUE_RECIPES} ONLY_IF_DIFFERENT)
file(REMOVE ${FM_CUE_RECIPES}.tmp)
