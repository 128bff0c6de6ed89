-- The game's constants, read before anything else starts.
IS_COLLECTORS_EDITION = false
