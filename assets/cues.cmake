# The sound cues: mkcues synthesises each assets/cues/<name>.cue into <build>/cues/<name>.wav,
# and cue_data embeds the WAVE files in the program's read-only data, so that the game opens
# no sound file. Symbols: fm_cue_<name> (the bytes) and fm_cue_<name>_size for each file.
# The page instead fetches the same files after its first frame, one after another in one file,
# fruit-machine.cues, in the order of FM_CUE_NAMES: the order of kCueFiles in sound/cue_table.h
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

# The page's cue file: the WAVE files back to back (each says its own length in its RIFF header).
set(FM_CUE_PACK ${PROJECT_BINARY_DIR}/fruit-machine.cues)
add_custom_command(
  OUTPUT ${FM_CUE_PACK}
  COMMAND ${CMAKE_COMMAND} -E cat ${fm_cue_waves} > ${FM_CUE_PACK}
  DEPENDS ${fm_cue_waves}
  COMMENT "Packing the cues for the page"
  VERBATIM)
add_custom_target(cue_pack DEPENDS ${FM_CUE_PACK})
