"""The level tables: one `LevelSet` per level scene, one `Level` entry per level.

To add a level: append a `Level(n, "mission sentence", spawn=..., time=..., route=(...))` to its set's
`levels`, numbered on from the last, its route a tuple of pieces (pieces.py, props.py) in the order
the player meets them. The level scene's layout (level_scene.py) and the dressing pick it up
without further edits; the menus' level buttons count FIRST_SET_LEVELS and SNOW_SET_LEVELS in
menus.py."""
from __future__ import annotations

from dataclasses import dataclass

from .objects import Vec3
from .pieces import (AiJeep, Arm, ArmedGround, Boarding, BombTimer, Checkpoints, Disarm, DropPoint, Finish,
                     Garage, Gate, LoadingPoint, LostItem, LowBeam, PickUp, Police, Ravine, Transporter)
from .props import (Billboard, CameraPath, CrashBarrier, CutScene, Gateway, Hurdle, Machinery, RoadBlock,
                    SlowZone, Traffic, Watchtower)

# --- What differs from one level or level set to the next. ---


@dataclass(frozen=True)
class Level:
    """One level: the vehicle starts on `spawn` facing `heading` and has `time` seconds for the mission,
    which is the route of pieces it meets in order."""

    number: int
    mission: str  # for readers: what the player does
    spawn: Vec3
    time: int
    route: tuple = ()
    heading: Vec3 = (0, 0, 0)


@dataclass(frozen=True)
class LevelSet:
    """One level scene. Its scripts are the set's twins (GameHandler or GameHandler1 and so on)."""

    scene: str
    controller: str  # the level controller on each level's "Win"; every panel button binds to one
    loader: str  # shows the level and vehicle the player chose
    finish_trigger: str  # the script on every level's finish volume
    lost_item_zone: str  # the script of a zone an item must not reach
    mission: str  # the instruction shown as a level starts
    arrow: bool  # whether the vehicles carry the objective arrow
    vehicles: tuple[str, ...]
    skies: tuple[str, ...]  # material ids; one is picked at random when the scene starts
    levels: tuple[Level, ...]


def road(x, *zs):
    """Points along a level's road at x, one per z."""
    return tuple((x, 0, z) for z in zs)


LEVEL_SETS = (
    LevelSet(
        scene="MyGaMe",
        controller="GameHandler",
        loader="LevelLoad",
        finish_trigger="LevelComplete",
        lost_item_zone="Failed",
        mission="Complete the mission before the time runs out",
        arrow=True,
        vehicles=("Army Jeep", "Missile Truck", "Cargo Truck", "Fuel Tanker", "Ammo Carrier",
                  "Troop Carrier", "Rocket Launcher", "Heavy Hauler"),
        skies=("SkyDay", "SkyDusk"),
        levels=(
            Level(1, "Drive down the road through the gate, past the hurdle and the mill, to the finish.",
                  spawn=(0, 0, 0), time=60,
                  route=(Gateway((0, 0, 20), closes_at=(0, 0, 35)),
                         Hurdle((0, 0, 45)),
                         Machinery((15, 0, 10)),
                         Finish((0, 0, 60)))),
            Level(2, "Pass three checkpoints in turn, counted on the screen; the last reveals the finish.",
                  spawn=(100, 0, 0), time=60,
                  route=(Checkpoints("Point", road(100, 30, 60, 90), then="Finish"),
                         Traffic((112, 0, 20)),
                         Finish((100, 0, 120), shown=False))),
            Level(3, "Missile delivery: the soldiers board in a cut-scene; load the missiles at the "
                     "loading point, pass the checkpoints, drop missiles and soldiers together, park.",
                  spawn=(200, 0, 0), time=150,
                  route=(Boarding(camera=(210, 6, 10), looks_at=(200, 1, 0)),
                         Checkpoints("Way", road(200, 30), then="Loader"),
                         LoadingPoint((200, 0, 40), loads=("Load_Missiles",), cargo="Missiles", pieces=2),
                         Checkpoints("Road", road(200, 90, 140), then="DropPoint", parent="Loader"),
                         DropPoint((200, 0, 180), unloads=("DropAmmo.Unload_Missiles_Fnc",
                                                           "DropAmmo.Unload_Foji_Fnc"),
                                   parking=(210, 0, 200)))),
            Level(4, "Jeep transport: a computer-driven jeep joins after 3.5 s; load the jeep, deliver "
                     "it, park.",
                  spawn=(300, 0, 0), time=150,
                  route=(CameraPath((300, 10, -10)),
                         AiJeep((306, 0, 60)),
                         Checkpoints("Way", road(300, 30), then="Loader"),
                         LoadingPoint((300, 0, 40), loads=("Load_Jeep",), cargo="Jeep"),
                         Checkpoints("Road", road(300, 100), then="DropPoint", parent="Loader"),
                         DropPoint((300, 0, 160), unloads=("DropAmmo.Unload_Jeep_Fnc",),
                                   parking=(310, 0, 180)))),
            Level(5, "Bomb run: the bomb timer shows from the start; take the bomb on board, drop it, park.",
                  spawn=(400, 0, 0), time=120,
                  route=(BombTimer(),
                         CrashBarrier((406, 0, 70)),
                         Checkpoints("Way", road(400, 30), then="Loader"),
                         LoadingPoint((400, 0, 40), loads=("Loader_Btn_Fnc",), cargo="Bomb"),
                         Checkpoints("Road", road(400, 100), then="DropPoint", parent="Loader"),
                         DropPoint((400, 0, 150), unloads=("DropAmmo.Unload_Bomb_Fnc",),
                                   parking=(410, 0, 170)))),
            Level(6, "Stones: load stones, drop them; the level is won five seconds after the drop, the "
                     "vehicle held still.",
                  spawn=(500, 0, 0), time=120,
                  route=(Checkpoints("Way", road(500, 30), then="Loader"),
                         LoadingPoint((500, 0, 40), loads=("Load_Stones",), cargo="Stones"),
                         Checkpoints("Road", road(500, 90), then="DropPoint", parent="Loader"),
                         DropPoint((500, 0, 140), unloads=("DropAmmo.Unload_Stones_Fnc",),
                                   parking=(510, 0, 150), finish=False))),
            Level(7, "Oil tanker: a cut-scene shows the convoy waiting; load the tanker, deliver it, park.",
                  spawn=(600, 0, 0), time=120,
                  route=(CutScene(cam1=(590, 8, -10), cam2=(620, 8, 40),
                                  trucks=((606, 0, 50), (606, 0, 60), (606, 0, 70))),
                         Checkpoints("Way", road(600, 30), then="Loader"),
                         LoadingPoint((600, 0, 40), loads=("Load_OiLTanker",), cargo="Oil tanker"),
                         Checkpoints("Road", road(600, 100), then="DropPoint", parent="Loader"),
                         DropPoint((600, 0, 150), unloads=("DropAmmo.Unload_OilTanker_Fnc",),
                                   parking=(610, 0, 170)))),
            Level(8, "Ammunition: take ammunition on board, unload it at the drop point, park.",
                  spawn=(700, 0, 0), time=120,
                  route=(Checkpoints("Way", road(700, 30), then="Loader"),
                         LoadingPoint((700, 0, 40), loads=("Loader_Btn_Fnc",), cargo="Ammunition"),
                         Checkpoints("Road", road(700, 90), then="DropPoint", parent="Loader"),
                         DropPoint((700, 0, 140), unloads=("DropAmmo.UnLoad_Ammo_Fnc",),
                                   parking=(710, 0, 160)))),
            Level(9, "Ammunition by the loader: the drop button unloads through the load button's holder.",
                  spawn=(800, 0, 0), time=120,
                  route=(Checkpoints("Way", road(800, 30), then="Loader"),
                         LoadingPoint((800, 0, 40), loads=("Loader_Btn_Fnc",), cargo="Ammunition"),
                         Checkpoints("Road", road(800, 90), then="DropPoint", parent="Loader"),
                         DropPoint((800, 0, 140), unloads=("LoaderBtn.Unload_Fnc_Call",),
                                   parking=(810, 0, 160)))),
            Level(10, "Cargo: a jeep rolls off a transporter by the road; load the cargo, deliver it, park.",
                  spawn=(900, 0, 0), time=120,
                  route=(Transporter((910, 0, 20)),
                         RoadBlock(barrier=(900, 0, -8), debris=(905, 0, 25)),
                         Checkpoints("Way", road(900, 30), then="Loader"),
                         LoadingPoint((900, 0, 40), loads=("Loader_Btn_Fnc",), cargo="Cargo"),
                         Checkpoints("Road", road(900, 90), then="DropPoint", parent="Loader"),
                         DropPoint((900, 0, 140), unloads=("DropAmmo.Unload_Cargo_Fnc",),
                                   parking=(910, 0, 160)))),
            Level(11, "Pick-up parking: stop in the pick-up bay, watch the cut-scene, drive to the "
                      "destination it reveals.",
                  spawn=(1000, 0, 0), time=120,
                  route=(PickUp((1000, 0, 50), destination=(1020, 0, 120)),)),
            Level(12, "Armed ground: a checkpoint arms the minefield ahead; the disarming checkpoint by "
                      "the roadside makes it safe and reveals the finish beyond it.",
                  spawn=(1100, 0, 0), time=90,
                  route=(ArmedGround((1100, 0, 90), size=(20, 2, 40), armed=False),
                         Arm((1100, 0, 20)),
                         Disarm((1115, 0, 50), then="Finish"),
                         Finish((1100, 0, 140), shown=False))),
            Level(13, "Minefield gates: the \"Off\" gate disarms the field, the \"On\" gate after it arms "
                      "it again.",
                  spawn=(1200, 0, 0), time=90,
                  route=(ArmedGround((1200, 0, 70), size=(20, 2, 40), armed=True),
                         Billboard((1212, 0, 60)),
                         Gate((1200, 0, 30), "Off"),
                         Gate((1200, 0, 110), "On"),
                         Finish((1200, 0, 140)))),
            Level(14, "River crossing: keep the loose crate out of the river on the way to the finish.",
                  spawn=(1300, 0, 0), time=90,
                  route=(LostItem(item=(1300, 3, -1.65), zone=(1300, -1, 80), size=(30, 2, 10)),
                         Finish((1300, 0, 130)))),
            Level(15, "Garage: park the vehicle in the garage; the garage wins the level.",
                  spawn=(1400, 0, 0), time=60,
                  route=(Garage((1400, 0, 70)),)),
            Level(16, "Low bridge: a roof that hits the beam ends in the video offer; go round it to the "
                      "finish.",
                  spawn=(1500, 0, 0), time=90,
                  route=(LowBeam((1500, 3.4, 50)),
                         Finish((1500, 0, 110)))),
            Level(17, "Cliff road: a fall onto the ravine floor fails the level.",
                  spawn=(1600, 0, 0), time=90,
                  route=(Ravine((1620, -8, 60), size=(20, 2, 60)),
                         SlowZone((1600, 0, 40)),
                         Finish((1600, 0, 130)))),
            Level(18, "Police chase: policemen chase and shoot, run them over for the kill reward; "
                      "opponents cost health; reach the finish.",
                  spawn=(1700, 0, 0), time=150,
                  route=(Police(men=((1700, 0, 60), (1705, 0, 100)), opponents=((1690, 0, 80),)),
                         Watchtower((1715, 0, 80), watch="Opponent1"),
                         Finish((1700, 0, 150)))),
            Level(19, "Minefield run: the field is armed; the checkpoint at its entrance disarms it and "
                      "starts two checkpoints to the finish.",
                  spawn=(1800, 0, 0), time=120,
                  route=(ArmedGround((1800, 0, 70), size=(20, 2, 40), armed=True),
                         Disarm((1800, 0, 30), then="Point1"),
                         Checkpoints("Point", road(1800, 100, 130), then="Finish", shown=False),
                         Finish((1800, 0, 160), shown=False))),
            Level(20, "Convoy under fire: take ammunition on board, get through the police, unload at "
                      "the drop point, park.",
                  spawn=(1900, 0, 0), time=180,
                  route=(Checkpoints("Way", road(1900, 30), then="Loader"),
                         LoadingPoint((1900, 0, 40), loads=("Loader_Btn_Fnc",), cargo="Ammunition"),
                         Police(men=((1905, 0, 90), (1895, 0, 120))),
                         Checkpoints("Road", road(1900, 150), then="DropPoint", parent="Loader"),
                         DropPoint((1900, 0, 190), unloads=("DropAmmo.UnLoad_Ammo_Fnc",),
                                   parking=(1910, 0, 210)))),
        ),
    ),
    LevelSet(
        scene="MyGaMe 1",
        controller="GameHandler1",
        loader="LevelLoad1",
        finish_trigger="LevelComplete1",
        lost_item_zone="Failed2",
        mission="Complete the mission before the snow closes the road",
        arrow=False,
        vehicles=("Snow Jeep", "Snow Truck", "Snow Cargo Truck", "Snow Tanker", "Snow Ammo Carrier",
                  "Snow Troop Carrier", "Snow Rocket Launcher", "Snow Hauler"),
        skies=("SkySnow", "SkyDay"),
        levels=(
            Level(1, "Drive through the snow to the finish.", spawn=(0, 0, 0), time=45,
                  route=(Finish((0, 0, 70)),)),
            Level(2, "Pass three checkpoints in the snow after a cut-scene of the convoy; the last "
                     "reveals the finish.",
                  spawn=(100, 0, 0), time=60,
                  route=(CutScene(cam1=(90, 8, -10), cam2=(120, 8, 40),
                                  trucks=((106, 0, 50), (106, 0, 60), (106, 0, 70))),
                         Checkpoints("Point", road(100, 30, 60, 90), then="Finish"),
                         Finish((100, 0, 120), shown=False))),
            Level(3, "Frozen river: keep the loose crate out of the icy river on the way to the finish.",
                  spawn=(200, 0, 0), time=60,
                  route=(LostItem(item=(200, 3, -1.65), zone=(200, -1, 80), size=(30, 2, 10)),
                         Finish((200, 0, 130)))),
            Level(4, "Stones on ice: load stones, drop them; won five seconds after the drop.",
                  spawn=(300, 0, 0), time=120,
                  route=(Checkpoints("Way", road(300, 30), then="Loader"),
                         LoadingPoint((300, 0, 40), loads=("Load_Stones",), cargo="Stones"),
                         Checkpoints("Road", road(300, 90), then="DropPoint", parent="Loader"),
                         DropPoint((300, 0, 140), unloads=("DropAmmo.Unload_Stones_Fnc",),
                                   parking=(310, 0, 150), finish=False))),
            Level(5, "Oil over the pass: load the tanker, deliver it, park.",
                  spawn=(400, 0, 0), time=120,
                  route=(Machinery((415, 0, 10)),
                         Checkpoints("Way", road(400, 30), then="Loader"),
                         LoadingPoint((400, 0, 40), loads=("Load_OiLTanker",), cargo="Oil tanker"),
                         Checkpoints("Road", road(400, 100), then="DropPoint", parent="Loader"),
                         DropPoint((400, 0, 150), unloads=("DropAmmo.Unload_OilTanker_Fnc",),
                                   parking=(410, 0, 170)))),
            Level(6, "Snow bay: stop in the pick-up bay, watch the cut-scene, drive to the destination.",
                  spawn=(500, 0, 0), time=120,
                  route=(PickUp((500, 0, 50), destination=(520, 0, 120)),)),
            Level(7, "Armed ice: a checkpoint arms the ice ahead; the roadside checkpoint disarms it and "
                     "reveals the finish.",
                  spawn=(600, 0, 0), time=90,
                  route=(ArmedGround((600, 0, 90), size=(20, 2, 40), armed=False),
                         Arm((600, 0, 20)),
                         Disarm((615, 0, 50), then="Finish"),
                         Finish((600, 0, 140), shown=False))),
            Level(8, "Snowed-in bridge: a roof that hits the beam ends in the video offer.",
                  spawn=(700, 0, 0), time=90,
                  route=(LowBeam((700, 3.4, 50)),
                         Finish((700, 0, 110)))),
            Level(9, "Glacier edge: a fall onto the crevasse floor fails the level.",
                  spawn=(800, 0, 0), time=90,
                  route=(Ravine((820, -8, 60), size=(20, 2, 60)),
                         Finish((800, 0, 130)))),
            Level(10, "Police in the snow: policemen chase and shoot, run them over; reach the finish.",
                  spawn=(900, 0, 0), time=150,
                  route=(Police(men=((900, 0, 60), (905, 0, 100)), opponents=((890, 0, 80),)),
                         Watchtower((915, 0, 80), watch="Opponent1"),
                         Finish((900, 0, 150)))),
        ),
    ),
)
