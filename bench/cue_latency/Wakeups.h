#pragma once

// Voluntary context switches of the whole process (all its threads): each one is a sleep that
// ended, i.e. a wake-up.
long VoluntarySwitches();
