"""The level tables: one `LevelSet` per level scene, one `Level` entry per level.

To add a level: append a `Level(n, "mission sentence", spawn=..., time=..., road=Road(...),
route=(...))` to its set's `levels`, numbered on from the last, its road a few numbers (ground.py),
its route a tuple of pieces (pieces.py, props.py) in the order the player meets them, each placed in
the road's frame with `at(forward, side, up)` or `on(forward, ...)`. The level scene's layout (level_scene.py) and the dressing pick it up
without further edits; the menus' level buttons count FIRST_SET_LEVELS and SNOW_SET_LEVELS in
menus.py."""
from __future__ import annotations

from dataclasses import dataclass

from .ground import Ravine as Cut, Road
from .objects import Vec3
from .pieces import (AiJeep, Arm, ArmedGround, Boarding, BombTimer, Checkpoints, Disarm, DropPoint, Finish,
                     Garage, Gate, LoadingPoint, LostItem, LowBeam, PickUp, Police, Ravine, Transporter)
from .props import (Billboard, CameraPath, CrashBarrier, CutScene, Gateway, Hurdle, Machinery, RoadBlock,
                    SlowZone, Traffic, Watchtower)

# --- What differs from one level or level set to the next. ---


@dataclass(frozen=True)
class Level:
    """One level: the vehicle starts on `spawn` facing along its `road` and has `time` seconds for the
    mission (a limit a fair driver in the `vehicle` it is meant for beats with about a third to spare), which is the route of pieces it meets in order. The pieces' places are in the road's frame:
    (metres to the right of its middle, metres above the ground, metres forward of the spawn), so
    that a piece stands on the surface, on the road or beside it, wherever the road winds."""

    number: int
    mission: str  # what the player does, in the scene as the hidden label "Level<n>Mission"
    spawn: Vec3
    time: int
    route: tuple = ()
    road: Road = Road(500)
    vehicle: str = ""  # the one of its set's vehicles the level is meant for (else the first)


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
    ground_friction: float = 0.9  # the terrain's grip; the tyres' is the vehicle's
    # Patches of the terrain by level number: ((side, forward), radius, friction) in the road's frame.
    patches: tuple = ()


def on(*forward):
    """Places on the road's middle, one per distance forward of the spawn."""
    return tuple((0, 0, z) for z in forward)


def at(forward, side=0, up=0):
    """A place `forward` metres along the road, `side` metres to its right, `up` above the ground."""
    return (side, up, forward)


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
                  spawn=(0, 0, 0), vehicle="Army Jeep", time=45, road=Road(470, sway=18, bend=240, hills=4, seed=1),
                  route=(Gateway(at(60), closes_at=at(80)),
                         Hurdle(at(150)),
                         Machinery(at(40, 18)),
                         Finish(at(450)))),
            Level(2, "Pass three checkpoints in turn, counted on the screen; the last reveals the finish.",
                  spawn=(100, 0, 0), vehicle="Army Jeep", time=60, road=Road(620, sway=22, bend=260, hills=5, seed=2),
                  route=(Checkpoints("Point", on(150, 300, 450), then="Finish"),
                         Traffic(at(100, 12)),
                         Finish(at(600), shown=False))),
            Level(3, "Missile delivery: the soldiers board in a cut-scene; load the missiles at the "
                     "loading point, pass the checkpoints, drop missiles and soldiers together, park.",
                  spawn=(200, 0, 0), vehicle="Missile Truck", time=120, road=Road(860, sway=-24, bend=280, hills=5, seed=3),
                  route=(Boarding(camera=at(10, 10, 6), looks_at=at(0, 0, 1)),
                         Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Load_Missiles",), cargo="Missiles", pieces=2),
                         Checkpoints("Road", on(400, 600), then="DropPoint", parent="Loader"),
                         DropPoint(at(800), unloads=("DropAmmo.Unload_Missiles_Fnc", "DropAmmo.Unload_Foji_Fnc"),
                                   parking=at(840, 6)))),
            Level(4, "Jeep transport: a computer-driven jeep joins after 3.5 s; load the jeep, deliver "
                     "it, park.",
                  spawn=(300, 0, 0), vehicle="Heavy Hauler", time=115, road=Road(760, sway=20, bend=250, hills=4, seed=4),
                  route=(CameraPath(at(-10, 0, 10)),
                         AiJeep(at(300, 7)),
                         Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Load_Jeep",), cargo="Jeep"),
                         Checkpoints("Road", on(450), then="DropPoint", parent="Loader"),
                         DropPoint(at(700), unloads=("DropAmmo.Unload_Jeep_Fnc",), parking=at(740, 6)))),
            Level(5, "Bomb run: the bomb timer shows from the start; take the bomb on board, drop it, park.",
                  spawn=(400, 0, 0), vehicle="Ammo Carrier", time=85, road=Road(720, sway=-20, bend=240, hills=5, seed=5),
                  route=(BombTimer(),
                         CrashBarrier(at(350, 7)),
                         Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Loader_Btn_Fnc",), cargo="Bomb"),
                         Checkpoints("Road", on(450), then="DropPoint", parent="Loader"),
                         DropPoint(at(650), unloads=("DropAmmo.Unload_Bomb_Fnc",), parking=at(690, 6)))),
            Level(6, "Stones: load stones, drop them; the level is won five seconds after the drop, the "
                     "vehicle held still.",
                  spawn=(500, 0, 0), vehicle="Cargo Truck", time=75, road=Road(660, sway=18, bend=220, hills=4, seed=6),
                  route=(Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Load_Stones",), cargo="Stones"),
                         Checkpoints("Road", on(420), then="DropPoint", parent="Loader"),
                         DropPoint(at(600), unloads=("DropAmmo.Unload_Stones_Fnc",), parking=at(640, 6),
                                   finish=False))),
            Level(7, "Oil tanker: a cut-scene shows the convoy waiting; load the tanker, deliver it, park.",
                  spawn=(600, 0, 0), vehicle="Fuel Tanker", time=90, road=Road(720, sway=-18, bend=260, hills=4, seed=7),
                  route=(CutScene(cam1=at(-10, -10, 8), cam2=at(40, 20, 8),
                                  trucks=(at(50, 7), at(60, 7), at(70, 7))),
                         Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Load_OiLTanker",), cargo="Oil tanker"),
                         Checkpoints("Road", on(450), then="DropPoint", parent="Loader"),
                         DropPoint(at(650), unloads=("DropAmmo.Unload_OilTanker_Fnc",), parking=at(690, 6)))),
            Level(8, "Ammunition: take ammunition on board, unload it at the drop point, park.",
                  spawn=(700, 0, 0), vehicle="Ammo Carrier", time=80, road=Road(700, sway=22, bend=230, hills=5, seed=8),
                  route=(Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Loader_Btn_Fnc",), cargo="Ammunition"),
                         Checkpoints("Road", on(420), then="DropPoint", parent="Loader"),
                         DropPoint(at(620), unloads=("DropAmmo.UnLoad_Ammo_Fnc",), parking=at(660, 6)))),
            Level(9, "Ammunition by the loader: the drop button unloads through the load button's holder.",
                  spawn=(800, 0, 0), vehicle="Ammo Carrier", time=90, road=Road(780, sway=-22, bend=250, hills=5, seed=9),
                  route=(Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Loader_Btn_Fnc",), cargo="Ammunition"),
                         Checkpoints("Road", on(500), then="DropPoint", parent="Loader"),
                         DropPoint(at(700), unloads=("LoaderBtn.Unload_Fnc_Call",), parking=at(740, 6)))),
            Level(10, "Cargo: a jeep rolls off a transporter by the road; load the cargo, deliver it, park.",
                  spawn=(900, 0, 0), vehicle="Cargo Truck", time=80, road=Road(720, sway=20, bend=240, hills=4, seed=10),
                  route=(Transporter(at(60, 10)),
                         RoadBlock(barrier=at(-8), debris=at(25, 7)),
                         Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Loader_Btn_Fnc",), cargo="Cargo"),
                         Checkpoints("Road", on(450), then="DropPoint", parent="Loader"),
                         DropPoint(at(650), unloads=("DropAmmo.Unload_Cargo_Fnc",), parking=at(690, 6)))),
            Level(11, "Pick-up parking: stop in the pick-up bay, watch the cut-scene, drive to the "
                      "destination it reveals.",
                  spawn=(1000, 0, 0), vehicle="Troop Carrier", time=90, road=Road(720, sway=-20, bend=260, hills=4, seed=11),
                  route=(PickUp(at(300), destination=at(700)),)),
            Level(12, "Armed ground: a checkpoint arms the minefield ahead; the disarming checkpoint by "
                      "the roadside makes it safe and reveals the finish beyond it.",
                  spawn=(1100, 0, 0), vehicle="Army Jeep", time=70, road=Road(720, sway=20, bend=250, hills=4, seed=12),
                  route=(ArmedGround(at(450), size=(20, 2, 40), armed=False),
                         Arm(at(120)),
                         Disarm(at(300, 5), then="Finish"),
                         Finish(at(700), shown=False))),
            Level(13, "Minefield gates: the \"Off\" gate disarms the field, the \"On\" gate after it arms "
                      "it again.",
                  spawn=(1200, 0, 0), vehicle="Rocket Launcher", time=95, road=Road(720, sway=-18, bend=240, hills=4, seed=13),
                  route=(ArmedGround(at(400), size=(20, 2, 40), armed=True),
                         Billboard(at(380, 14)),
                         Gate(at(200), "Off"),
                         Gate(at(600), "On"),
                         Finish(at(700)))),
            Level(14, "River crossing: keep the loose crate out of the river on the way to the finish.",
                  spawn=(1300, 0, 0), vehicle="Cargo Truck", time=70, road=Road(620, sway=18, bend=230, hills=3, seed=14),
                  route=(LostItem(item=at(-1.65, 0, 3), zone=at(400, 0, -1), size=(30, 2, 10)),
                         Finish(at(600)))),
            Level(15, "Garage: park the vehicle in the garage; the garage wins the level.",
                  spawn=(1400, 0, 0), vehicle="Heavy Hauler", time=75, road=Road(480, sway=-16, bend=220, hills=4, seed=15),
                  route=(Garage(at(460)),)),
            Level(16, "Low bridge: a roof that hits the beam ends in the video offer; go round it to the "
                      "finish.",
                  spawn=(1500, 0, 0), vehicle="Rocket Launcher", time=70, road=Road(540, sway=16, bend=240, hills=3, seed=16),
                  route=(LowBeam(at(250, -6.5, 3.1)),
                         Finish(at(520)))),
            Level(17, "Cliff road: a fall onto the ravine floor fails the level.",
                  spawn=(1600, 0, 0), vehicle="Fuel Tanker", time=70, road=Road(520, sway=8, bend=500, hills=3, seed=17,
                                                         ravine=Cut(150, 300, side=15)),
                  route=(Ravine(at(225, 15, -0.7), size=(5, 2, 150)),
                         SlowZone(at(100)),
                         Finish(at(500)))),
            Level(18, "Police chase: policemen chase and shoot, run them over for the kill reward; "
                      "opponents cost health; reach the finish.",
                  spawn=(1700, 0, 0), vehicle="Army Jeep", time=75, road=Road(770, sway=-22, bend=260, hills=4, seed=18),
                  route=(Police(men=(at(300, 3), at(500, -3)), opponents=(at(400, -10),)),
                         Watchtower(at(400, 15), watch="Opponent1"),
                         Finish(at(750)))),
            Level(19, "Minefield run: the field is armed; the checkpoint at its entrance disarms it and "
                      "starts two checkpoints to the finish.",
                  spawn=(1800, 0, 0), vehicle="Troop Carrier", time=90, road=Road(820, sway=20, bend=270, hills=5, seed=19),
                  route=(ArmedGround(at(400), size=(20, 2, 40), armed=True),
                         Disarm(at(200), then="Point1"),
                         Checkpoints("Point", on(550, 650), then="Finish", shown=False),
                         Finish(at(800), shown=False))),
            Level(20, "Convoy under fire: take ammunition on board, get through the police, unload at "
                      "the drop point, park.",
                  spawn=(1900, 0, 0), vehicle="Troop Carrier", time=110, road=Road(1020, sway=-24, bend=280, hills=5, seed=20),
                  route=(Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Loader_Btn_Fnc",), cargo="Ammunition"),
                         Police(men=(at(450, 3), at(600, -3))),
                         Checkpoints("Road", on(750), then="DropPoint", parent="Loader"),
                         DropPoint(at(950), unloads=("DropAmmo.UnLoad_Ammo_Fnc",), parking=at(990, 6)))),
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
        ground_friction=0.6,
        patches=((4, (0, 420), 14, 0.35), (7, (0, 250), 12, 0.35)),
        levels=(
            Level(1, "Drive through the snow to the finish.", spawn=(0, 0, 0), vehicle="Snow Jeep", time=50,
                  road=Road(470, sway=16, bend=240, hills=3, seed=101),
                  route=(Finish(at(450)),)),
            Level(2, "Pass three checkpoints in the snow after a cut-scene of the convoy; the last "
                     "reveals the finish.",
                  spawn=(100, 0, 0), vehicle="Snow Truck", time=75, road=Road(620, sway=-18, bend=260, hills=4, seed=102),
                  route=(CutScene(cam1=at(-10, -10, 8), cam2=at(40, 20, 8),
                                  trucks=(at(50, 7), at(60, 7), at(70, 7))),
                         Checkpoints("Point", on(150, 300, 450), then="Finish"),
                         Finish(at(600), shown=False))),
            Level(3, "Frozen river: keep the loose crate out of the icy river on the way to the finish.",
                  spawn=(200, 0, 0), vehicle="Snow Cargo Truck", time=65, road=Road(570, sway=16, bend=230, hills=3, seed=103),
                  route=(LostItem(item=at(-1.65, 0, 3), zone=at(350, 0, -1), size=(30, 2, 10)),
                         Finish(at(550)))),
            Level(4, "Stones on ice: load stones, drop them; won five seconds after the drop.",
                  spawn=(300, 0, 0), vehicle="Snow Cargo Truck", time=75, road=Road(660, sway=-16, bend=240, hills=3, seed=104),
                  route=(Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Load_Stones",), cargo="Stones"),
                         Checkpoints("Road", on(400), then="DropPoint", parent="Loader"),
                         DropPoint(at(600), unloads=("DropAmmo.Unload_Stones_Fnc",), parking=at(640, 6),
                                   finish=False))),
            Level(5, "Oil over the pass: load the tanker, deliver it, park.",
                  spawn=(400, 0, 0), vehicle="Snow Tanker", time=90, road=Road(720, sway=18, bend=260, hills=5, seed=105),
                  route=(Machinery(at(40, 18)),
                         Checkpoints("Way", on(120), then="Loader"),
                         LoadingPoint(at(200), loads=("Load_OiLTanker",), cargo="Oil tanker"),
                         Checkpoints("Road", on(450), then="DropPoint", parent="Loader"),
                         DropPoint(at(650), unloads=("DropAmmo.Unload_OilTanker_Fnc",), parking=at(690, 6)))),
            Level(6, "Snow bay: stop in the pick-up bay, watch the cut-scene, drive to the destination.",
                  spawn=(500, 0, 0), vehicle="Snow Troop Carrier", time=85, road=Road(670, sway=-18, bend=250, hills=3, seed=106),
                  route=(PickUp(at(300), destination=at(650)),)),
            Level(7, "Armed ice: a checkpoint arms the ice ahead; the roadside checkpoint disarms it and "
                     "reveals the finish.",
                  spawn=(600, 0, 0), vehicle="Snow Jeep", time=70, road=Road(720, sway=16, bend=250, hills=3, seed=107),
                  route=(ArmedGround(at(450), size=(20, 2, 40), armed=False),
                         Arm(at(120)),
                         Disarm(at(300, 5), then="Finish"),
                         Finish(at(700), shown=False))),
            Level(8, "Snowed-in bridge: a roof that hits the beam ends in the video offer.",
                  spawn=(700, 0, 0), vehicle="Snow Rocket Launcher", time=70, road=Road(540, sway=-16, bend=240, hills=3, seed=108),
                  route=(LowBeam(at(250, -6.5, 3.1)),
                         Finish(at(520)))),
            Level(9, "Glacier edge: a fall onto the crevasse floor fails the level.",
                  spawn=(800, 0, 0), vehicle="Snow Hauler", time=80, road=Road(520, sway=-8, bend=500, hills=3, seed=109,
                                                        ravine=Cut(150, 300, side=-15)),
                  route=(Ravine(at(225, -15, -0.7), size=(5, 2, 150)),
                         Finish(at(500)))),
            Level(10, "Police in the snow: policemen chase and shoot, run them over; reach the finish.",
                  spawn=(900, 0, 0), vehicle="Snow Ammo Carrier", time=90, road=Road(770, sway=20, bend=260, hills=4, seed=110),
                  route=(Police(men=(at(300, 3), at(500, -3)), opponents=(at(400, -10),)),
                         Watchtower(at(400, 15), watch="Opponent1"),
                         Finish(at(750)))),
        ),
    ),
)
