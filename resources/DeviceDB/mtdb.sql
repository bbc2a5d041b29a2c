-- The device database "mtdb.rsd": BandLuxe and Alcatel models, one row per model,
-- found by a recognition text that the model answer contains. The first fitting row of
-- a brand, in the order below, is taken.
CREATE TABLE Part_devices (
  brand       TEXT NOT NULL,
  Recognition TEXT NOT NULL,
  Modemname   TEXT NOT NULL,
  GSM_Typ     TEXT NOT NULL,
  Baudrate    INTEGER NOT NULL,
  CPIN        BOOLEAN NOT NULL,
  Cimi        TEXT NOT NULL,
  COPS        BOOLEAN NOT NULL,
  DeviceID    INTEGER NOT NULL,
  MaxSpeed    INTEGER NOT NULL
);

INSERT INTO Part_devices VALUES ('BandLuxe', 'C120', 'BandLuxe C120 HSDPA ExpressCard', 'GPRS&EDGE&UMTS&HSDPA', 460800, 1, '1', 1, 5019, 3600);
INSERT INTO Part_devices VALUES ('BandLuxe', 'C170', 'BandLuxe C170 HSDPA ExpressCard', 'GPRS&EDGE&UMTS&HSDPA', 460800, 1, '1', 1, 5019, 7200);
INSERT INTO Part_devices VALUES ('BandLuxe', 'C270', 'BandLuxe C270 HSDPA USB Modem', 'GPRS&EDGE&UMTS&HSDPA', 460800, 1, '1', 1, 5019, 7200);
INSERT INTO Part_devices VALUES ('BandLuxe', 'C321', 'BandLuxe C321 HSUPA USB Modem', 'GPRS&EDGE&UMTS&HSDPA', 460800, 1, '1', 1, 5019, 7200);

INSERT INTO Part_devices VALUES ('ALCATEL', 'C825', 'Alcatel One Touch C825', 'GPRS', 115200, 1, '0', 0, 5080, 0);
INSERT INTO Part_devices VALUES ('ALCATEL', 'C820', 'Alcatel One Touch C820', 'GPRS', 115200, 1, '0', 0, 5081, 0);
INSERT INTO Part_devices VALUES ('ALCATEL', 'S853', 'Alcatel One Touch S853', 'GPRS', 115200, 1, '0', 1, 5082, 0);
